#pragma once
// Where updates come from and who signs them. The built-in values are set by the
// packager at build time (src/update/CMakeLists.txt); an optional "update.ini" in the
// data folder may name other ones:
//
//   [update]
//   UpdateLocation=https://host/files/vorlaFile/
//   UpdaterLocation=https://host/files/vorlaUpdater/
//   PublicKey=<the Ed25519 public key, 32 bytes in Base64>

#include <QByteArray>
#include <QString>
#include <QUrl>

/// The names of the update's files, on the server and in the data folder.
namespace UpdateFiles {
inline constexpr char Descriptor[] = "vorlaFile2.upd";
inline constexpr char NewExecutable[] = "vorlaFile2.exe";
inline constexpr char Updater[] = "vorlaUpdater.exe";
inline constexpr char SignatureSuffix[] = ".sig";
inline constexpr char Settings[] = "update.ini";
} // namespace UpdateFiles

/// Size limits of the transfers: a descriptor is a few lines, a program a few tens of MB.
namespace UpdateLimits {
inline constexpr qint64 DescriptorBytes = 16 * 1024;
inline constexpr qint64 ProgramBytes = 64 * 1024 * 1024;
inline constexpr int DescriptorSeconds = 60;
inline constexpr int ProgramSeconds = 900;
} // namespace UpdateLimits

struct UpdateConfig {
    QUrl updateLocation;  ///< ends in "files/vorlaFile/"
    QUrl updaterLocation; ///< ends in "files/vorlaUpdater/"
    QByteArray publicKey; ///< raw Ed25519 public key, 32 bytes
    /// Why the check cannot run with these values (shown to the user); empty when it can.
    QString problem;

    bool usable() const { return problem.isEmpty(); }

    /// The packager's values, overridden key by key by dataFolder's update.ini.
    static UpdateConfig load(const QString& dataFolder);
};

/// The version of this program, compared with the descriptor's.
QString currentVersion();
