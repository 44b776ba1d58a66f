/*
 * Keeps the version in force in one file-local variable, while the version a choice names is
 * worked out afresh and not stored.
 */
#include "world/types/client_version.h"

#include "app/options.h"
#include "world/types/data_file_signature.h"

namespace {

int versionInForce = 830;

}  // namespace

int ClientVersion::inForce()
{
    return versionInForce;
}

void ClientVersion::setInForce(int version)
{
    versionInForce = version;
}

int ClientVersion::named(int choice)
{
    return choice != 0 ? choice : detectClientVersion();
}

int ClientVersion::chosen()
{
    return named(options.protocol);
}
