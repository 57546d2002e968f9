// sendora-demo-data: writes a modem, a service centre and a directory entry
// for trying Sendora against a simulated modem (tools/centre-sim).
//   sendora-demo-data MODEM_DEVICE [--password TEXT] [--entry NAME] [--replace]
// Existing centres and directory entries are kept unless --replace is given.
#include "sendora/app/QtSettingsStore.h"
#include "sendora/sending/FileIO.h"
#include "sendora/sending/RecordFiles.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <string>

using common::Result;
using namespace sendora::sending;

int main(int argc, char** argv) {
    // The Qt application object exists for the whole run and is created before the settings store
    // below is opened.
    QCoreApplication app(argc, argv);
    std::string device, password = "secret", entry = "Demo";
    bool replace = false;
    const char* usage = "usage: sendora-demo-data MODEM_DEVICE [--password TEXT] [--entry NAME] [--replace]\n";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but comes last falls through to the usage message and
        // status 2.
        if ((a == "--password" || a == "--entry") && i + 1 < argc) {
            (a == "--password" ? password : entry) = argv[++i];
        } else if (a == "--replace") {
            replace = true;
        } else if (!a.starts_with("-") && device.empty()) {
            device = a;
        } else {
            std::fputs(usage, stderr);
            return 2;
        }
    }
    if (device.empty()) {
        std::fputs(usage, stderr);
        return 2;
    }

    const DataPaths paths = DataPaths::Default();
    for (const auto& file : {paths.Providers(), paths.Directory()}) {
        std::error_code size;
        // A missing file sets the error code and an empty file has size 0, so only a readable file
        // that holds data stops the run, with status 1.
        if (!replace && std::filesystem::file_size(file, size) > 0 && !size) {
            std::fprintf(stderr, "sendora-demo-data: %s already holds data; give --replace to overwrite it\n",
                         file.c_str());
            return 1;
        }
    }

    auto settings = sendora::ui::OpenSendoraSettings();
    sendora::ui::QtLineSettings lines(*settings);
    // The device argument becomes the only modem in the list given to the line settings.
    lines.setModems({{"Simulated modem", device, "ATE0V1", {}}});

    // The data folders are created before either file is written.
    CreatePrivateFolders(paths.root);
    ProviderRecord centre;
    centre.name = "Cellnet UK";
    centre.password = password;
    centre.lineDevice = "0";
    centre.countryCode = "44";
    centre.areaCode = "20";
    centre.number = "79460000";
    centre.maxChars = "160";
    centre.multiMessage = 1;
    centre.maxMessages = "5";
    // The centre is saved through a PasswordProtector built on the default key file.
    PasswordProtector protector(PasswordProtector::DefaultKeyFile());
    Result<void> r = SaveProviders(paths, {centre}, protector);
    // The directory entry is written only after the centres were saved, and its last field names
    // the centre saved above by the same string; r holds the first failure.
    if (r.ok()) r = SavePhoneDirectory(paths, {{entry, "44", "07700", "900123", "Cellnet UK"}});
    if (!r.ok()) {
        std::fprintf(stderr, "sendora-demo-data: %s\n", r.error().c_str());
        return 1;
    }
    // Prints what was written and where the data now lives.
    std::printf("modem: %s\ncentre: Cellnet UK\ndirectory entry: %s\ndata: %s\n", device.c_str(), entry.c_str(),
                paths.root.c_str());
    return 0;
}
