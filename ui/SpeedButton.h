// A button that never takes the keyboard focus, so clicking it leaves counting undisturbed.
// Flat ones show only their picture over the tile colour; raised ones carry a caption.
#pragma once

#include <QToolButton>

class SpeedButton : public QToolButton {
    Q_OBJECT

public:
    enum class Face { Flat, Raised };

    SpeedButton(Face face, const QString& objectName, QWidget* parent);
};
