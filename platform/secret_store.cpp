#include "platform/secret_store.h"

#include "app/logger.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

std::string& schemaName()
{
    static std::string name = "zunt.login";
    return name;
}

const SecretSchema* loginSchema()
{
    static SecretSchema schema = {"zunt.login",
                                  SECRET_SCHEMA_NONE,
                                  {
                                      {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      {nullptr, SecretSchemaAttributeType(0)},
                                  },
                                  0,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr};
    schema.name = schemaName().c_str();
    return &schema;
}

bool warned = false;

// One warning per process: saves are frequent, and the cause does not change between them.
void warnOnce(const char* what, GError* error)
{
    if (!warned) {
        warned = true;
        logPrintf(0, LOG_WARNING, "Secret store unavailable (%s: %s); no password is saved or restored.\n",
                  what, error != nullptr && error->message != nullptr ? error->message : "no session bus");
    }
    if (error != nullptr)
        g_error_free(error);
}

// Attribute values and labels travel as UTF-8 D-Bus strings; the program's texts are single
// bytes, so each byte is carried as the code point of the same number (a reversible mapping).
std::string toUtf8(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// An attribute table for one account, or for every entry of the schema when account is null.
GHashTable* attributesFor(const std::string* account)
{
    GHashTable* attributes = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
    if (account != nullptr)
        g_hash_table_insert(attributes, g_strdup("account"), g_strdup(toUtf8(*account).c_str()));
    return attributes;
}

}  // namespace

void SecretStore::setSchemaName(const std::string& name)
{
    schemaName() = name;
}

bool SecretStore::reachable()
{
    // Without an address GDBus would try to autolaunch a bus; a missing session means no store.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && address[0] != '\0')
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] == '\0')
        return false;
    struct stat st;
    return stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

bool SecretStore::clear()
{
    // Without a store there is no entry to remove: nothing worth a warning.
    if (!reachable())
        return false;
    GError* error = nullptr;
    GHashTable* attributes = attributesFor(nullptr);
    secret_password_clearv_sync(loginSchema(), attributes, nullptr, &error);
    g_hash_table_unref(attributes);
    if (error != nullptr) {
        warnOnce("clear", error);
        return false;
    }
    return true;
}

bool SecretStore::store(const std::string& account, const std::string& password)
{
    // Only one entry: drop one saved for another account first.
    if (!clear())
        return false;
    GError* error = nullptr;
    GHashTable* attributes = attributesFor(&account);
    std::string label = "ZUNT login password for account " + toUtf8(account);
    // Stored as bytes: a single-byte password need not be valid UTF-8.
    SecretValue* value =
        secret_value_new(password.data(), gssize(password.size()), "application/octet-stream");
    gboolean ok = secret_password_storev_binary_sync(loginSchema(), attributes, SECRET_COLLECTION_DEFAULT,
                                                     label.c_str(), value, nullptr, &error);
    secret_value_unref(value);
    g_hash_table_unref(attributes);
    if (error != nullptr || !ok) {
        warnOnce("store", error);
        return false;
    }
    return true;
}

bool SecretStore::lookup(const std::string& account, std::string& password)
{
    if (!reachable()) {
        warnOnce("lookup", nullptr);
        return false;
    }
    GError* error = nullptr;
    GHashTable* attributes = attributesFor(&account);
    SecretValue* found = secret_password_lookupv_binary_sync(loginSchema(), attributes, nullptr, &error);
    g_hash_table_unref(attributes);
    if (error != nullptr) {
        warnOnce("lookup", error);
        if (found != nullptr)
            secret_value_unref(found);
        return false;
    }
    if (found == nullptr)
        return false;
    gsize length = 0;
    const gchar* data = secret_value_get(found, &length);
    password.assign(data != nullptr ? data : "", data != nullptr ? length : 0);
    secret_value_unref(found);
    return true;
}
