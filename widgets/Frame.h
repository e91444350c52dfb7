#pragma once

// A frame around a group of controls. Its caption's access key ("Operating &State") focuses the
// group's selected option button, as the operator expects, rather than the last-focused one.

#include <QGroupBox>

namespace widgets {

class Frame : public QGroupBox {
    Q_OBJECT
public:
    explicit Frame(const QString& caption = {}, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
};

} // namespace widgets
