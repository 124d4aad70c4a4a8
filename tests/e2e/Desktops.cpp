/*
 * Maps each desktop of the tests' tables to a fixture class and its variant. isSway() picks the
 * class first, and the two helpers then translate only values of their own family.
 */
#include "Desktops.h"

#include "SwayDesktop.h"
#include "XDesktop.h"

namespace {

XDesktop::WindowManager windowManagerOf(Desktop desktop)
{
    switch (desktop) {
    case Desktop::IceWM:
        return XDesktop::WindowManager::IceWM;
    case Desktop::Openbox:
        return XDesktop::WindowManager::Openbox;
    // Among the values that get here, this is plain X11, run without a window manager.
    default:
        return XDesktop::WindowManager::None;
    }
}

SwayDesktop::Client clientOf(Desktop desktop)
{
    // Sway gives a Wayland client, SwayXWayland an XWayland one.
    return desktop == Desktop::Sway ? SwayDesktop::Client::Wayland : SwayDesktop::Client::XWayland;
}

} // namespace

QString missingTool(Desktop desktop)
{
    return isSway(desktop) ? SwayDesktop::missingTool(clientOf(desktop))
                           : XDesktop::missingTool(windowManagerOf(desktop));
}

std::unique_ptr<DesktopFixture> makeDesktop(Desktop desktop)
{
    if (isSway(desktop)) {
        return std::make_unique<SwayDesktop>(clientOf(desktop));
    }
    return std::make_unique<XDesktop>(windowManagerOf(desktop));
}

bool isSway(Desktop desktop)
{
    return desktop == Desktop::Sway || desktop == Desktop::SwayXWayland;
}
