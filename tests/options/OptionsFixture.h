#pragma once

// The options window over a plain owner window, on a scripted port attached to the device link
// and a recording settings store.

#include "link/SSPA_Public.h"
#include "options/frmOptions.h"
#include "platform/FakeCounter.h"
#include "platform/FakeSerialPort.h"
#include "platform/FakeSettingsStore.h"
#include "widgets/Dialogs.h"
#include "widgets/OptionButton.h"
#include "widgets/TabStrip.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace test {

// The fake port's properties, with refusals on demand and a log of what the window did to it.
class ScriptedPort final : public platform::SerialPort {
public:
    ScriptedPort() : inner_(counter_) {}

    std::set<int> Unopenable;             // port numbers that cannot be opened
    bool RefuseSettings = false;          // every settings text is refused
    bool RefuseHandshaking = false;       // every handshaking value is refused
    std::optional<std::string> Reporting; // a settings text the port reports instead of its own
    std::vector<std::string> Log;         // "close", "open", "port 3", "settings ...", ...

    int CommPort() const override { return inner_.CommPort(); }
    bool SetCommPort(int port) override {
        Log.push_back("port " + std::to_string(port));
        return inner_.SetCommPort(port);
    }
    std::string Settings() const override { return Reporting ? *Reporting : inner_.Settings(); }
    bool SetSettings(const std::string& text) override {
        Log.push_back("settings " + text);
        if (RefuseSettings || !inner_.SetSettings(text)) {
            return false;
        }
        Reporting.reset();
        return true;
    }
    int Handshaking() const override { return inner_.Handshaking(); }
    bool SetHandshaking(int mode) override {
        Log.push_back("handshaking " + std::to_string(mode));
        return !RefuseHandshaking && inner_.SetHandshaking(mode);
    }
    bool PortOpen() const override { return inner_.PortOpen(); }
    bool SetPortOpen(bool open) override {
        Log.push_back(open ? "open" : "close");
        if (open && !inner_.PortOpen() && Unopenable.count(inner_.CommPort())) {
            return false;
        }
        return inner_.SetPortOpen(open);
    }
    bool SetInputMode(int mode) override { return inner_.SetInputMode(mode); }
    int InBufferCount() override { return inner_.InBufferCount(); }
    void DiscardInput() override { inner_.DiscardInput(); }
    int OutBufferCount() override { return inner_.OutBufferCount(); }
    void DiscardOutput() override { inner_.DiscardOutput(); }
    bool CTSHolding() override { return inner_.CTSHolding(); }
    bool RTSEnable() const override { return inner_.RTSEnable(); }
    void SetRTSEnable(bool on) override { inner_.SetRTSEnable(on); }
    bool Output(const std::string& bytes) override { return inner_.Output(bytes); }
    int Input() override { return inner_.Input(); }
    bool WaitForInput(int milliseconds) override { return inner_.WaitForInput(milliseconds); }
    void ReopenIfLost() override { inner_.ReopenIfLost(); }
    std::string LastError() const override { return inner_.LastError(); }

    // Puts the port in a state, refusing nothing, without logging it.
    void Preset(int port, const std::string& settings, int handshaking, bool open) {
        Unopenable.clear();
        RefuseSettings = false;
        RefuseHandshaking = false;
        Reporting.reset();
        inner_.SetPortOpen(false);
        inner_.SetCommPort(port);
        inner_.SetSettings(settings);
        inner_.SetHandshaking(handshaking);
        inner_.SetPortOpen(open);
        Log.clear();
    }

private:
    platform::FakeCounter counter_;
    platform::FakeSerialPort inner_;
};

struct Message {
    widgets::MessageIcon icon;
    QString title;
    QString text;
    bool operator==(const Message&) const = default;
};

// The shared options as a whole, to compare before and after.
struct SharedOptions {
    bool AudibleNotify, Engineer, RS232;
    int RS485Control;
    static SharedOptions Now() {
        return {SSPA_Public::AudibleNotify, SSPA_Public::Engineer, SSPA_Public::RS232,
                SSPA_Public::RS485Control};
    }
    bool operator==(const SharedOptions&) const = default;
};

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SSPA_Public::ResetSharedState();
        SSPA_Public::AudibleNotify = true;
        SSPA_Public::RS232 = true;
        SSPA_Public::AttachPort(&port);
        storeScope_.emplace(store);
        widgets::SetMessageHookForTest(
            [this](widgets::MessageIcon icon, const QString& title, const QString& text) {
                messages.push_back({icon, title, text});
            });
        owner.setGeometry(100, 80, 640, 480);
        owner.show();
        window = std::make_unique<frmOptions>(&owner);
    }

    void TearDown() override {
        window.reset();
        widgets::SetMessageHookForTest({});
        storeScope_.reset();
        SSPA_Public::AttachPort(nullptr);
        SSPA_Public::ResetSharedState();
    }

    // Opens the window as the launcher does, but modeless, so the test can act in it.
    void Open() {
        window->Form_Load();
        window->show();
        QApplication::processEvents();
    }

    // The operator clicks a tab.
    void ShowTab(int index) {
        QTabBar* tabs = window->tabOptions->Bar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }

    // The operator picks a list's item.
    static void Choose(QComboBox* list, const QString& item) {
        const int index = list->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        list->setCurrentIndex(index);
    }

    ScriptedPort port;
    platform::FakeSettingsStore store;
    std::vector<Message> messages;
    QWidget owner;
    std::unique_ptr<frmOptions> window;

private:
    std::optional<platform::ScopedSettingsStoreForTest> storeScope_;
};

} // namespace test
