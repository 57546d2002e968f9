// The real line layer on the Qt event loop over centre-sim's pseudo-terminal,
// as the real-time tests run it: the simulator's device is the one modem,
// "Simulated modem", and the line's waits are short. Test fixtures derive
// from it and reach its parts by name.
#pragma once

#include "CentreSimProcess.h"
#include "StringLogTextBox.h"
#include "sendora/platform/LineService.h"
#include "sendora/platform/LineSettings.h"
#include "sendora/app/QtScheduler.h"
#include "sendora/platform/SerialDevice.h"
#include "sendora/platform/TelephonyLog.h"
#include "sendora/platform/TelephonyLine.h"

#include <QString>
#include <QStringList>

#include <memory>

class SimulatedModemLine {
protected:
    // Starts centre-sim with args, its device linked at link, and builds the
    // line service and the telephony line on that device; false when the
    // simulator did not start.
    bool StartLine(const QString& link, const QStringList& args) {
        if (!sim.Start(link, args)) return false;
        settings.setModems({{"Simulated modem", link.toStdString(), "ATE0V1", {}}});
        service = std::make_unique<sendora::platform::LineService>(
            settings, devices, scheduler, sendora::platform::LineTimings{2000, 1500, 200, 100, 10});
        tel = std::make_unique<sendora::platform::TelephonyLine>(*service, log, box);
        return true;
    }

    CentreSimProcess sim;
    sendora::platform::InMemoryLineSettings settings;
    sendora::platform::PosixSerialDeviceFactory devices;
    sendora::ui::QtScheduler scheduler;
    sendora::platform::StringLogTextBox box;
    sendora::platform::TelephonyLog log;
    // Built by StartLine; the telephony line goes before the service it uses.
    std::unique_ptr<sendora::platform::LineService> service;
    std::unique_ptr<sendora::platform::TelephonyLine> tel;
};
