#include "SpeedButton.h"

SpeedButton::SpeedButton(Face face, const QString& objectName, QWidget* parent)
    : QToolButton(parent)
{
    setObjectName(objectName);
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(face == Face::Flat);
    setToolButtonStyle(face == Face::Flat ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
}
