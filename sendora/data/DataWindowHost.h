// What the directory, group, service-centre, folder and settings windows
// ask of the main window. The main window implements it; the windows know
// nothing else of it. The data they work on is the document's, which the
// host lends them.
#pragma once

#include "sendora/data/core/SendoraDocument.h"
#include "sendora/platform/TelephonyLine.h"
#include "sendora/widgets/UserDialogs.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace sendora::ui {

// The country and area codes of the current dialling location.
struct LocationCodes {
    std::string countryCode;
    std::string areaCode;
};

class DataWindowHost {
public:
    virtual ~DataWindowHost() = default;

    // The window the data windows are modal over.
    virtual QWidget* HostWindow() = 0;
    // The program's data: centres, directory, queue, settings.
    virtual sendora::data::SendoraDocument& Document() = 0;
    virtual UserDialogs& Dialogs() = 0;

    // The status box.
    virtual void SetStatus(const std::string& text) = 0;
    // The current dialling location, or nothing when it cannot be read.
    virtual std::optional<LocationCodes> CurrentLocation() = 0;

    // The three recipient fields, in the order country, number, area.
    virtual void SetRecipient(const std::string& countryCode, const std::string& areaCode,
                              const std::string& number) = 0;
    // Selects every centre named exactly name, in list order; nothing
    // changes when none is.
    virtual void SelectCentre(const std::string& name) = 0;

    // The maximum message length of the selected centre.
    virtual int16_t MaxMessageChars() const = 0;
    // Queues text for the directory entry member as a group message; the
    // main window's fields are left as they were. Nothing when it was
    // queued, else the outcome recorded for it (why it was not).
    virtual std::optional<std::string> QueueGroupMessage(const std::string& text, const std::string& member) = 0;

    // ---- the service-centre editor, the message folders, the time-out and
    // dial-attempt dialogs ----
    // The line layer (modem list, modem configuration) and its log.
    virtual sendora::platform::TelephonyLine& Telephony() = 0;
    // Refills the centre list from the document's centres and selects the centre named
    // exactly name (which sets the maximum message length).
    virtual void CentresChanged(const std::string& name) = 0;
    // The centre named from is now named to: the directory entries whose
    // own centre it was, the default centre setting and the queued
    // messages for it follow it.
    virtual void CentreRenamed(const std::string& from, const std::string& to) = 0;
    // The values the call engine uses from now on.
    virtual void SetResponseTimeout(int16_t seconds) = 0;
    virtual void SetMaxDialAttempts(int16_t attempts) = 0;
};

}  // namespace sendora::ui
