// A button that never takes the keyboard focus, so clicking it leaves counting undisturbed.
// Flat ones draw no background of their own: only their picture, centred, over the tile colour,
// and a raised frame while the mouse is over them, a lowered one while pressed. Raised ones carry
// a caption on the style's button face.
#pragma once

#include <QToolButton>

class SpeedButton : public QToolButton {
    Q_OBJECT

public:
    enum class Face { Flat, Raised };

    SpeedButton(Face face, const QString& objectName, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintFlat();

    Face face_;
};
