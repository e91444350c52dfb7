// The text-fit rules against what Qt really draws. At the largest size the rule lets through,
// every kind of control draws its text whole, with air between the text and its frame, bevel or
// edge; at the next size the rule refuses, the text is cut or all but touches.

#include "widgets/TextFit.h"
#include "widgets/EntryBox.h"
#include "widgets/Frame.h"
#include "widgets/OptionButton.h"
#include "widgets/ProportionalLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace widgets {
namespace {

// Where the red text is: pixels far redder than any grey, white or frame colour.
struct Ink {
    int left = -1;
    int right = -1;
    int top = -1;
    int bottom = -1;
    bool Found() const { return left >= 0; }
    int Width() const { return right - left + 1; }
};

Ink FindInk(const QImage& image, const QRect& area) {
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() - std::max(c.green(), c.blue()) > 60) {
                ink.left = ink.left < 0 ? x : std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = ink.top < 0 ? y : ink.top;
                ink.bottom = y;
            }
        }
    }
    return ink;
}

void SetTextColour(QWidget* control, const QColor& colour) {
    QPalette palette = control->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
            palette.setColor(group, role, colour);
        }
    }
    control->setPalette(palette);
}

// The control drawn with its text in red, and again with the text transparent: the same
// layout, frames and bevels, without the text.
struct Drawing {
    QImage text;
    QImage blank;
};

Drawing Draw(QWidget* control) {
    SetTextColour(control, Qt::transparent);
    QImage blank = control->grab().toImage();
    SetTextColour(control, Qt::red);
    return {control->grab().toImage(), blank};
}

// The ink width of the text drawn alone, with room to spare, in the same font.
int InkWidthAlone(const QWidget* control, const QFont& font, const QString& text) {
    QImage image(1200, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(QFont(font, control));
    painter.setPen(Qt::red);
    painter.drawText(100, 120, text);
    painter.end();
    return FindInk(image, image.rect()).Width();
}

// Clear columns between the ink and the nearest frame line, bevel, indicator or edge of the text
// area, on the left and on the right (within the rows of the text).
struct Air {
    int left = 0;
    int right = 0;
};

Air AirAround(const Drawing& drawing, const Ink& ink, const QRect& area) {
    const int middle = (ink.left + ink.right) / 2;
    auto clear = [&](int x) {
        for (int y = ink.top; y <= ink.bottom; ++y) {
            if (drawing.blank.pixel(x, y) != drawing.blank.pixel(middle, y)) {
                return false;
            }
        }
        return true;
    };
    Air air;
    for (int x = ink.left - 1; x >= area.left() && clear(x); --x) {
        ++air.left;
    }
    for (int x = ink.right + 1; x <= area.right() && clear(x); ++x) {
        ++air.right;
    }
    return air;
}

struct Kind {
    const char* name;
    const char* text;
    int height;
    std::function<QWidget*(QWidget* parent, const QString& text)> make;
    // The style puts the text's left edge where it is whatever its size: a frame's title is
    // flush with the frame.
    bool leftSetByStyle = false;
};

// Where a control draws its text: all of it but a combo box's arrow, drawn in the text colour.
QRect TextArea(const QWidget* control) {
    if (const auto* box = qobject_cast<const QComboBox*>(control)) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        const QRect arrow = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                         QStyle::SC_ComboBoxArrow, box);
        return QRect(0, 0, arrow.left(), box->height());
    }
    return control->rect();
}

QWidget* Readout(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    return label;
}

QWidget* Caption(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QWidget* Box(QWidget* parent, const QString& text) {
    auto* box = new EntryBox(parent);
    box->setAlignment(Qt::AlignCenter);
    box->setText(text);
    return box;
}

QWidget* List(QWidget* parent, const QString& text) {
    auto* box = new QComboBox(parent);
    box->addItem(text);
    return box;
}

const Kind kKinds[] = {
    {"readout", "-99.9 dBm", 40, Readout},
    {"caption", "Gain Adjust (dB):", 40, Caption},
    {"button", "Disconnect", 40,
     [](QWidget* parent, const QString& text) { return new QPushButton(text, parent); }},
    {"option button", "Maintenance", 40,
     [](QWidget* parent, const QString& text) { return new OptionButton(text, parent); }},
    {"check box", "Maintenance", 40,
     [](QWidget* parent, const QString& text) { return new QCheckBox(text, parent); }},
    {"frame", "Communications Connection", 90,
     [](QWidget* parent, const QString& text) { return new Frame(text, parent); }, true},
    {"entry box", "-20.0", 40, Box},
    {"combo box", "9600,n,8,1", 40, List},
};

TEST(TextRoom, LetsThroughWhatQtDrawsWholeAndNothingThatTouches) {
    QStringList faces = {"DejaVu Sans"};
    if (QFontDatabase::hasFamily("Liberation Sans")) {
        faces << "Liberation Sans";
    }
    int checked = 0;
    for (const QString& face : faces) {
        for (const Kind& kind : kKinds) {
            for (const int width : {70, 110, 160}) {
                SCOPED_TRACE(
                    QString("%1, %2 at %3 px").arg(kind.name, face).arg(width).toStdString());
                QWidget window;
                window.resize(400, 200);
                QWidget* control = kind.make(&window, kind.text);
                control->setGeometry(0, 0, width, kind.height);
                QFont font(face, 6);
                double largest = 0;
                for (double points = 6; points <= 24; points += 0.25) {
                    font.setPointSizeF(points);
                    if (TextFits(control, font, kind.text)) {
                        largest = points;
                    }
                }
                if (largest == 0 || largest == 24) {
                    continue; // nothing fits, or all does: no boundary to look at here
                }
                font.setPointSizeF(largest);
                control->setFont(font);
                const QRect area = TextArea(control);
                const Drawing fitted = Draw(control);
                const Ink ink = FindInk(fitted.text, area);
                ASSERT_TRUE(ink.Found());
                EXPECT_LE(std::abs(ink.Width() - InkWidthAlone(control, font, kind.text)), 1)
                    << "cut at " << largest << " points";
                const Air air = AirAround(fitted, ink, area);
                if (!kind.leftSetByStyle) {
                    EXPECT_GE(air.left, 1) << largest << " points";
                }
                EXPECT_GE(air.right, 1) << largest << " points";

                font.setPointSizeF(largest + 0.25);
                control->setFont(font);
                const Drawing refused = Draw(control);
                const Ink over = FindInk(refused.text, area);
                const bool cut =
                    std::abs(over.Width() - InkWidthAlone(control, font, kind.text)) > 1;
                const Air tight = AirAround(refused, over, area);
                const int least =
                    kind.leftSetByStyle ? tight.right : std::min(tight.left, tight.right);
                EXPECT_TRUE(cut || least < 3)
                    << "refused at " << largest + 0.25 << " points with " << tight.left << " and "
                    << tight.right << " px of air";
                ++checked;
            }
        }
    }
    EXPECT_GE(checked, int(std::size(kKinds)) * 2);
}

// A readout that shows one of several texts is held to the widest of them in the font tried, as
// measured, not as listed: "100.0 dBm" is wider than "-99.9 dBm" in both faces.
TEST(WidestText, TheWidestOfSeveralInTheFontTried) {
    QWidget window;
    auto* readout = Readout(&window, " ");
    readout->setGeometry(0, 0, 80, 40);
    EXPECT_EQ(WidestText(readout), " "); // none set: the text it shows
    SetWidestText(readout, QStringList{"-99.9 dBm", "100.0 dBm", "OK"});
    for (const char* face : {"DejaVu Sans", "Liberation Sans"}) {
        const QFont font(face, 12);
        EXPECT_EQ(WidestText(readout, font), "100.0 dBm") << face;
    }
    SetFontSize({readout}, 20);
    const QFont held = readout->font();
    EXPECT_TRUE(TextFits(readout, held, "100.0 dBm"));
    QFont larger = held;
    larger.setPointSizeF(held.pointSizeF() + kFontStepPoints);
    EXPECT_FALSE(TextFits(readout, larger, "100.0 dBm"));

    SetWidestText(readout, QStringList());
    EXPECT_EQ(WidestText(readout), " ");
    SetWidestText(readout, "-99.9 dBm");
    EXPECT_EQ(WidestText(readout), "-99.9 dBm");
    SetWidestText(readout, QString());
    EXPECT_EQ(WidestText(readout), " ");
}

} // namespace
} // namespace widgets
