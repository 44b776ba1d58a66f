/*
 * Keeps the values the login packets are filled from, and passes the choice of version and key on
 * to two other shared places, ClientVersion and RSA. The version in force is not stored here, only
 * an override for the number that is sent.
 */
#include "net/protocol_settings.h"

#include "app/error_box.h"
#include "app/protocol_versions.h"
#include "net/rsa.h"
#include "world/types/client_version.h"
#include "world/types/data_file_signature.h"

ProtocolSettings* ProtocolSettings::getInstance()
{
    // The first call also runs the constructor, which puts version 830 and key 2 in force.
    static ProtocolSettings instance;
    return &instance;
}

ProtocolSettings::ProtocolSettings()
{
    setVersion(2, 830);
    setRSAKey(2);
    setVersionOverride(0);
}

void ProtocolSettings::setVersion(uint16_t os, int version)
{
    m_os = os;
    // 0 is stored as whatever the data files are recognised as.
    if (version != 0) {
        const ProtocolVersion* row = findProtocolVersion(version);
        if (row == nullptr) {
            show_error_box("This client version is not currently supported.", "Sorry");
            return;
        }
        if (row->experimental)
            show_error_box("Support for this client version is only experimental.", "Warning");
    }
    ClientVersion::setInForce(ClientVersion::named(version));
    m_datSignature = readDataFileSignature("Lumeth.dat");
    m_sprSignature = readDataFileSignature("Lumeth.spr");
    m_picSignature = readDataFileSignature("Lumeth.pic");
}

void ProtocolSettings::setRSAKey(int type)
{
    if (type == 1)
        RSA::getInstance()->setPublicKey(RSA_KEY1_MODULUS, "65537");
    else if (type == 2)
        RSA::getInstance()->setPublicKey(RSA_KEY2_MODULUS, "65537");
}

void ProtocolSettings::setVersionOverride(uint16_t version)
{
    m_versionOverride = version;
}

uint16_t ProtocolSettings::getSentVersion() const
{
    // With 830 in force, an override of 0 sends 830 and an override of 840 sends 840.
    return m_versionOverride != 0 ? m_versionOverride : uint16_t(ClientVersion::inForce());
}
