#include "net/protocol_settings.h"

#include "app/error_box.h"
#include "net/data_file_signature.h"
#include "net/rsa.h"

ProtocolSettings* ProtocolSettings::getInstance()
{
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
    switch (version) {
    case 0: m_clientVersion = detectClientVersion(); break;
    case 740:
    case 760:
    case 780:
        show_error_box("Support for this client version is only experimental.", "Warning");
        m_clientVersion = version;
        break;
    case 800:
    case 810:
    case 811:
    case 820:
    case 821:
    case 822:
    case 830:
    case 831:
    case 840:
    case 841:
    case 842:
    case 850:
    case 853:
    case 854: m_clientVersion = version; break;
    default: show_error_box("This client version is not currently supported.", "Sorry"); return;
    }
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
    return m_versionOverride != 0 ? m_versionOverride : uint16_t(m_clientVersion);
}
