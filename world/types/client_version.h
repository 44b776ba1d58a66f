#ifndef ZUNT_WORLD_TYPES_CLIENT_VERSION_H
#define ZUNT_WORLD_TYPES_CLIENT_VERSION_H

// The one holder of the client version. The `protocol` option stores the player's choice, where
// 0 means "recognise it from the data files"; ProtocolSettings::setVersion decides from a choice
// which version the connections are built from and stores it here. Every reader asks here: the
// connections and the login packets the version in force, the data-file loader, the login road
// and the map view the version the option names at the moment they ask.
class ClientVersion {
public:
    // The version the connections are built from: 830 until one is stored. It may be a version
    // without a protocol (0, or 7.90 and 7.92 from the data files) when recognition stored it.
    static int inForce();
    static void setInForce(int version);

    // The version a choice names: the choice itself, or for 0 the version the signatures of the
    // three data files belong to (0 when none), read and printed afresh on every call.
    static int named(int choice);
    // The version the `protocol` option names now.
    static int chosen();

    ClientVersion() = delete;
};

#endif
