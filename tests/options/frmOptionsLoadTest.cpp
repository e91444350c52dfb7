// Opening the options window: its controls in their design state, the live port and options
// shown, and the choices that only change the window.

#include "OptionsFixture.h"

#include "tests/support/Windows.h"
#include "widgets/FocusRules.h"
#include "widgets/Frame.h"

#include <QLabel>
#include <QTest>

using namespace test;

namespace {

// Reads the entries by index, first to last, without touching the selection. Comparing the result
// with a QStringList therefore checks the number of entries and their order as well as their
// texts.
QStringList Items(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        items << list->itemText(i);
    }
    return items;
}

// The page of the window in front at a point of it.
QWidget* PageAt(const QWidget* window, QPoint point) {
    // childAt gives the innermost visible widget at the point, such as a button inside a group
    // inside a page. The loop climbs from there to the direct child of the window, which is the
    // page or the tab strip. A point that hits no child gives null.
    QWidget* control = window->childAt(point);
    while (control && control->parentWidget() != window) {
        control = control->parentWidget();
    }
    return control;
}

// A list without a selection has index -1. The lower-case "(none)" in brackets keeps that case
// apart from the parity list's own entry "None".
QString Shown(const QComboBox* list) {
    return list->currentIndex() < 0 ? QString("(none)") : list->currentText();
}

} // namespace

TEST_F(OptionsTest, OpensWithItsCaptionsListsAndTitle) {
    Open();
    EXPECT_EQ(window->windowTitle(), "Software Options: Teroval v2.01");
    EXPECT_EQ(window->windowIcon().availableSizes(), (QList<QSize>{{32, 32}, {16, 16}}));
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window->minimumSize(), window->maximumSize()); // fixed size

    // Shown text on the left, expected text on the right. The ampersands are part of the
    // comparison because they set the access keys: "Data Forma&t" answers to Alt+T. The texts are
    // copied when the vector is built, so the window has to be open by then.
    const std::vector<std::pair<QString, QString>> captions = {
        {window->tabOptions->Bar()->tabText(0), "Co&mmunications"},
        {window->tabOptions->Bar()->tabText(1), "&General"},
        {window->fraPort->title(), "&Port"},
        {window->optRS232->text(), "RS232"},
        {window->optRS4xx->text(), "RS422/485"},
        {window->fraBaud->title(), "&Data Rate"},
        {window->fraConnection->title(), "Data Forma&t"},
        {window->lblDataBits->text(), "Data Bits:"},
        {window->lblParity->text(), "Parity:"},
        {window->lblStopBits->text(), "Stop Bits:"},
        {window->fraFlow->title(), "RS232 &Flow Control"},
        {window->optFlow[0]->text(), "None"},
        {window->optFlow[1]->text(), "RTS/CTS"},
        {window->fraRS485->title(), "&RS485 Half Duplex Ctrl"},
        {window->opt485Control[0]->text(), "None/Auto"},
        {window->opt485Control[1]->text(), "RTS"},
        {window->fraAlarm->title(), "&Audible Alarm Notification"},
        {window->optAudibleOn->text(), "On"},
        {window->optAudibleOff->text(), "Off"},
        {window->fraLevels->title(), "&Levels"},
        {window->optEngineer->text(), "Engineer"},
        {window->optUnits->text(), "Units"},
        {window->cmdOk->text(), "&OK"},
        {window->cmdCancel->text(), "&Cancel"},
    };
    for (const auto& [shown, expected] : captions) {
        EXPECT_EQ(shown, expected);
    }
    EXPECT_EQ(Items(window->cboPort), QStringList({"Com1", "Com2", "Com3", "Com4"}));
    EXPECT_EQ(Items(window->cboSpeed), QStringList({"300", "1200", "2400", "9600"}));
    EXPECT_EQ(Items(window->cboDataBits), QStringList({"7", "8"}));
    EXPECT_EQ(Items(window->cboParity), QStringList({"None", "Even", "Odd"}));
    EXPECT_EQ(Items(window->cboStopBits), QStringList({"1", "2"}));
    // In a list that cannot be edited the current text is one of the entries or nothing, so an
    // index of -1 is enough to recognise a value the list does not have.
    for (const QComboBox* list : {window->cboPort, window->cboSpeed, window->cboDataBits,
                                  window->cboParity, window->cboStopBits}) {
        EXPECT_FALSE(list->isEditable()) << list->objectName().toStdString();
    }
    // A bit test, since the alignment may carry a vertical flag as well.
    for (const QLabel* label : {window->lblDataBits, window->lblParity, window->lblStopBits}) {
        EXPECT_TRUE(label->alignment() & Qt::AlignRight);
    }

    // The levels group is never shown or enabled.
    for (QWidget* control : std::initializer_list<QWidget*>{window->fraLevels, window->optEngineer,
                                                            window->optUnits}) {
        // isHidden looks at the control's own state. Testing isVisible would prove less, because
        // controls on a page that is not shown are invisible in any case.
        EXPECT_TRUE(control->isHidden()) << control->objectName().toStdString();
        EXPECT_FALSE(widgets::OwnEnabled(control)) << control->objectName().toStdString();
    }
    EXPECT_FALSE(window->optEngineer->isChecked());

    // Tab 1 selected: its page enabled and in front of the disabled General page.
    EXPECT_EQ(window->tabOptions->SelectedIndex(), 1);
    EXPECT_TRUE(widgets::OwnEnabled(window->fraCommunications));
    EXPECT_FALSE(widgets::OwnEnabled(window->fraGeneral));
    // Both pages occupy the same rectangle, so the widget found at its centre tells which of them
    // is in front.
    EXPECT_EQ(PageAt(window.get(), window->fraCommunications->geometry().center()),
              window->fraCommunications);
}

TEST_F(OptionsTest, FocusStartsOnOkAndTabFollowsTheKeyboardOrder) {
    Open();
    // Key presses and focusWidget() need an active window; without one the focus checks below
    // would say nothing about the tab order.
    ASSERT_TRUE(ShowActive(*window));
    EXPECT_EQ(QApplication::focusWidget(), window->cmdOk);
    // RS-232 with flow "None": Tab enters each option group at its selected button, and the
    // disabled RS-485 group and the General page behind are skipped.
    const std::vector<QWidget*> order = {window->cmdCancel,  window->tabOptions->Bar(),
                                         window->cboPort,    window->optRS232,
                                         window->cboSpeed,   window->cboDataBits,
                                         window->cboParity,  window->cboStopBits,
                                         window->optFlow[0], window->cmdOk};
    // The walk starts on OK, and each Tab goes to the control that got the focus from the one
    // before. After ten presses it is back on OK, which shows that the order is a closed ring. One
    // wrong stop makes the later ones fail too, so the first failure is the one to look at.
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    // On the General page, after the RS-485 group of RS-422/485.
    window->optRS4xx->click();
    window->tabOptions->Bar()->setCurrentIndex(1);
    // Starting from the tab strip makes a single Tab enough: it has to pass over everything on the
    // Communications page, including the RS-485 group that the click has just enabled.
    window->tabOptions->Bar()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window->tabOptions->Bar(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->optAudibleOn);
}

TEST_F(OptionsTest, AccessKeysReachTheirGroupsAndTabs) {
    Open();
    ASSERT_TRUE(ShowActive(*window));
    // The key belongs to a group's caption, but the focus goes to a control inside the group: the
    // first list, or for the flow options the selected button, here "None".
    const std::pair<char, QWidget*> cases[] = {{'p', window->cboPort},
                                               {'d', window->cboSpeed},
                                               {'t', window->cboDataBits},
                                               {'f', window->optFlow[0]}};
    for (const auto& [key, focus] : cases) {
        QTest::keyClick(window.get(), key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), focus) << key;
    }
    // The order matters from here on: Alt+A belongs to a group on the General page, so that page
    // has to be in front first. Alt+M then brings the Communications page back.
    QTest::keyClick(window.get(), 'g', Qt::AltModifier);
    // SelectedIndex counts from 1, while the tab bar's own index counts from 0: the General tab is
    // 2 here and 1 for Bar().
    EXPECT_EQ(window->tabOptions->SelectedIndex(), 2);
    EXPECT_TRUE(widgets::OwnEnabled(window->fraGeneral));
    QTest::keyClick(window.get(), 'a', Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), window->optAudibleOn);
    QTest::keyClick(window.get(), 'm', Qt::AltModifier);
    EXPECT_EQ(window->tabOptions->SelectedIndex(), 1);
    QTest::keyClick(window.get(), 'c', Qt::AltModifier);
    // An access key presses a button with a short animation and the click follows when it ends, so
    // the window is still open when keyClick returns. Waiting runs the events that finish the
    // press.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->isVisible(); }));
    EXPECT_TRUE(store.Writes().empty());
}

// One row of the table below: first what the port and the shared options hold, then what the
// window must show. Rows are filled by position, so a field added or moved here has to be added or
// moved in every row.
struct LoadCase {
    const char* name;
    int commPort;
    // The text runs speed, parity, data bits, stop bits, whereas the expected fields below put
    // data bits before parity.
    const char* settings; // as the port reports it
    int handshaking;
    bool rs232;
    int rs485Control;
    bool audible;
    // expected
    const char* port;
    const char* speed;
    const char* dataBits;
    const char* parity;
    const char* stopBits;
    // This and the next field must be 0 or 1, since the test finds the button that must be off as
    // 1 minus the index.
    int flow;  // selected optFlow index
    int rs485; // selected opt485Control index
};

// Puts the port and the shared options in place, opens the window and compares every choice with
// the row. For "every other item", "300,o,7,2" on port 4 gives Com4, 300, 7, Odd and 2, and
// handshaking 2 selects RTS/CTS. RS-485 control 1 selects RTS even though RS-232 leaves that group
// disabled. In "short text", "96" has no further parts and is no listed speed, so four lists stay
// without a selection.
TEST_F(OptionsTest, ShowsTheLivePortAndOptions) {
    const LoadCase cases[] = {
        {"defaults", 1, "9600,n,8,1", 0, true, 0, true, "Com1", "9600", "8", "None", "1", 0, 0},
        {"every other item", 4, "300,o,7,2", 2, true, 1, false, "Com4", "300", "7", "Odd", "2", 1,
         1},
        {"even parity", 2, "1200,e,8,1", 0, true, 0, true, "Com2", "1200", "8", "Even", "1", 0, 0},
        // RS-422/485 shows flow "None" whatever the port's handshaking.
        {"RS-485 over handshaking 2", 3, "2400,n,8,1", 2, false, 1, true, "Com3", "2400", "8",
         "None", "1", 0, 1},
        // Values the lists cannot show leave them without a selection.
        {"upper-case parity", 1, "9600,N,8,1", 0, true, 0, true, "Com1", "9600", "8", "(none)", "1",
         0, 0},
        {"mark parity", 1, "9600,m,8,1", 0, true, 0, true, "Com1", "9600", "8", "(none)", "1", 0,
         0},
        {"other rate and port", 7, "19200,n,8,1", 0, true, 0, true, "(none)", "(none)", "8", "None",
         "1", 0, 0},
        {"one and a half stop bits", 1, "9600,n,8,1.5", 0, true, 0, true, "Com1", "9600", "8",
         "None", "(none)", 0, 0},
        {"short text", 1, "96", 0, true, 0, true, "Com1", "(none)", "(none)", "(none)", "(none)", 0,
         0},
        // An RS-485 control other than 0 or 1 shows as "None/Auto".
        {"RS-485 control 5", 1, "9600,n,8,1", 0, false, 5, true, "Com1", "9600", "8", "None", "1",
         0, 0},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Port 7, beyond the four the list offers, is reached in two steps: a preset as port 1,
        // then SetCommPort.
        port.Preset(c.commPort > 4 ? 1 : c.commPort, "9600,n,8,1", c.handshaking, false);
        if (c.commPort > 4) {
            port.SetCommPort(c.commPort);
        }
        // The preset text is the same for all rows; the row's own text, even one as incomplete as
        // "96", reaches the window through Reporting.
        port.Reporting = c.settings;
        SSPA_Public::RS232 = c.rs232;
        SSPA_Public::RS485Control = int16_t(c.rs485Control);
        SSPA_Public::AudibleNotify = c.audible;
        Open();
        EXPECT_EQ(Shown(window->cboPort), c.port);
        EXPECT_EQ(Shown(window->cboSpeed), c.speed);
        EXPECT_EQ(Shown(window->cboDataBits), c.dataBits);
        EXPECT_EQ(Shown(window->cboParity), c.parity);
        EXPECT_EQ(Shown(window->cboStopBits), c.stopBits);
        EXPECT_TRUE(window->optFlow[c.flow]->isChecked());
        EXPECT_FALSE(window->optFlow[1 - c.flow]->isChecked());
        EXPECT_TRUE(window->opt485Control[c.rs485]->isChecked());
        EXPECT_FALSE(window->opt485Control[1 - c.rs485]->isChecked());
        // RS485ControlChoice has to agree with the selected button. For a stored control of 5 both
        // say 0.
        EXPECT_EQ(window->RS485ControlChoice(), c.rs485);
        EXPECT_EQ(window->optAudibleOn->isChecked(), c.audible);
        EXPECT_EQ(window->optAudibleOff->isChecked(), !c.audible);
        EXPECT_EQ(window->optRS232->isChecked(), c.rs232);
        EXPECT_EQ(window->optRS4xx->isChecked(), !c.rs232);
        // The frame and its buttons are checked one by one, since each must be switched itself and
        // not just look disabled through its parent.
        for (QWidget* control : std::initializer_list<QWidget*>{window->fraFlow, window->optFlow[0],
                                                                window->optFlow[1]}) {
            EXPECT_EQ(widgets::OwnEnabled(control), c.rs232);
        }
        for (QWidget* control : std::initializer_list<QWidget*>{
                 window->fraRS485, window->opt485Control[0], window->opt485Control[1]}) {
            EXPECT_EQ(widgets::OwnEnabled(control), !c.rs232);
        }
        window->cmdCancel->click();
    }
    // "port 7" comes from this test's own SetCommPort. Opening and cancelling the window must add
    // nothing to the log.
    EXPECT_TRUE(port.Log.empty() || port.Log == std::vector<std::string>{"port 7"});
}

// Each opening starts from the design state: what the operator chose at the last one is gone.
TEST_F(OptionsTest, NothingChosenAtAnEarlierOpeningCarriesOver) {
    // RS-422/485 enables the transmitter group; clicking a disabled button does nothing, and there
    // would be no earlier choice to lose.
    SSPA_Public::RS232 = false;
    SSPA_Public::RS485Control = 0;
    Open();
    window->opt485Control[1]->click();
    window->optAudibleOff->click();
    Choose(window->cboSpeed, "300");
    EXPECT_EQ(window->RS485ControlChoice(), 1);
    window->cmdCancel->click();

    // 7 matches neither button, so the loaded value selects none by itself. If the RTS chosen
    // before had survived, it would still show here.
    SSPA_Public::RS485Control = 7;
    Open();
    EXPECT_TRUE(window->opt485Control[0]->isChecked());
    EXPECT_FALSE(window->opt485Control[1]->isChecked());
    EXPECT_EQ(window->RS485ControlChoice(), 0);
    EXPECT_TRUE(window->optAudibleOn->isChecked());
    EXPECT_EQ(window->cboSpeed->currentText(), "9600");
    EXPECT_EQ(window->tabOptions->SelectedIndex(), 1);
}

TEST_F(OptionsTest, InterfaceTypeSwitchesTheFlowAndTransmitterGroups) {
    SSPA_Public::RS232 = true;
    // Handshaking 2 opens the window on RTS/CTS, so that the change to "None" below can be seen.
    port.Preset(1, "9600,n,8,1", 2, false);
    Open();
    EXPECT_TRUE(window->optFlow[1]->isChecked());

    // RS-422/485: flow control goes to "None" and its group is disabled.
    window->optRS4xx->click();
    EXPECT_TRUE(window->optFlow[0]->isChecked());
    EXPECT_FALSE(widgets::OwnEnabled(window->fraFlow));
    EXPECT_FALSE(widgets::OwnEnabled(window->optFlow[1]));
    EXPECT_TRUE(widgets::OwnEnabled(window->fraRS485));
    EXPECT_TRUE(widgets::OwnEnabled(window->opt485Control[1]));

    window->opt485Control[1]->click();
    EXPECT_EQ(window->RS485ControlChoice(), 1);
    window->opt485Control[0]->click();
    EXPECT_EQ(window->RS485ControlChoice(), 0);

    // Back to RS-232: the flow group is enabled again and keeps its "None".
    window->optRS232->click();
    EXPECT_TRUE(window->optFlow[0]->isChecked());
    EXPECT_TRUE(widgets::OwnEnabled(window->optFlow[1]));
    EXPECT_FALSE(widgets::OwnEnabled(window->fraRS485));
    EXPECT_FALSE(widgets::OwnEnabled(window->opt485Control[0]));
    // With RTS/CTS chosen again, a second click on RS-232 would give itself away if it reset the
    // flow control.
    window->optFlow[1]->click();
    window->optRS232->click(); // already selected: nothing changes
    EXPECT_TRUE(window->optFlow[1]->isChecked());
    EXPECT_TRUE(port.Log.empty()); // the choices change only the window
}

TEST_F(OptionsTest, EachTabShowsItsOwnPage) {
    Open();
    QTabBar* tabs = window->tabOptions->Bar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_TRUE(widgets::OwnEnabled(window->fraGeneral));
    EXPECT_FALSE(widgets::OwnEnabled(window->fraCommunications));
    EXPECT_EQ(PageAt(window.get(), window->fraGeneral->geometry().center()), window->fraGeneral);
    EXPECT_EQ(window->fraGeneral->pos(), window->fraCommunications->pos());

    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_TRUE(widgets::OwnEnabled(window->fraCommunications));
    EXPECT_FALSE(widgets::OwnEnabled(window->fraGeneral));
    EXPECT_EQ(PageAt(window.get(), window->fraCommunications->geometry().center()),
              window->fraCommunications);
}

// Enter presses only a button that has the focus; Esc closes as Cancel does.
TEST_F(OptionsTest, EnterAndEscape) {
    Open();
    ASSERT_TRUE(ShowActive(*window));
    window->cboSpeed->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window->cboSpeed, Qt::Key_Return);
    EXPECT_TRUE(window->isVisible());
    // No writes shows that Return in a list did not reach OK.
    EXPECT_TRUE(store.Writes().empty());

    window->cmdOk->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window->cmdOk, Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
    // OK stores its seven values even though nothing was changed.
    EXPECT_EQ(store.Writes().size(), 7u);

    // Drops the writes of OK, so that the empty list below speaks for Esc alone.
    store.ClearWrites();
    Open();
    ASSERT_TRUE(ShowActive(*window));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(store.Writes().empty());
}

// Enter presses the focused button as a click does, and nothing from an option button.
TEST_F(OptionsTest, EnterPressesTheFocusedButton) {
    struct Case {
        const char* what;
        // A function and not a pointer, because the table is built before the first Open; the
        // control is looked up when its case runs.
        std::function<QWidget*()> focus;
        test::EnterKey enter;
        bool closes;
        std::size_t writes;
    };
    const Case cases[] = {
        {"OK", [&] { return window->cmdOk; }, test::kKeypadEnter, true, 7},
        {"Cancel", [&] { return window->cmdCancel; }, test::kReturn, true, 0},
        {"an option", [&] { return window->optRS232; }, test::kReturn, false, 0},
    };
    for (const Case& c : cases) {
        store.ClearWrites();
        Open();
        ASSERT_TRUE(ShowActive(*window));
        test::PressOn(c.focus(), c.enter);
        EXPECT_EQ(window->isVisible(), !c.closes) << c.what;
        EXPECT_EQ(store.Writes().size(), c.writes) << c.what;
        // The option case leaves the window open, and it has to be closed before the next opening;
        // OK and Cancel have closed it already.
        if (window->isVisible()) {
            window->cmdCancel->click();
        }
    }
}

TEST_F(OptionsTest, OpensAtThreeQuartersOfItsOwnerCentredOverIt) {
    owner.setGeometry(100, 80, 640, 480);
    const QRect outer = owner.frameGeometry();
    Open();
    // 640 x 480 at (100, 80) with a frame of its own: 75 % of the outer size, centred over it.
    EXPECT_EQ(window->frameGeometry().size(), outer.size() * 3 / 4);
    // (to the half pixel)
    const QPoint offCentre = window->frameGeometry().center() - outer.center();
    EXPECT_LE(std::abs(offCentre.x()), 1);
    EXPECT_LE(std::abs(offCentre.y()), 1);
    // An owner too large for the window's 16-bit measures still opens it, at most 32767 twips.
    owner.setGeometry(0, 0, 3000, 3000);
    // The size is worked out at opening, so the window is closed and opened again to take the
    // owner's new one.
    window->cmdCancel->click();
    Open();
    EXPECT_TRUE(window->isVisible());
    // At 15 twips a pixel 3000 pixels are 45000 twips, and three quarters of that are 33750, above
    // the limit of 32767. 32767 / 15 = 2184.47, which leaves 2184 whole pixels each way.
    EXPECT_EQ(window->frameGeometry().size(), QSize(2184, 2184));
}
