// The application's title and its error box, which shows any error that escapes an event
// handler: a modal box, owned by the application, with the stop icon and one OK button.
#pragma once

#include <QString>

namespace application {

// The title of the application object, the caption of its error box.
[[nodiscard]] QString title();

// The message as the box shows it: with a full stop added when the message is not empty and
// its last character sorts after ".".
[[nodiscard]] QString errorBoxText(const QString& message);

// Shows the box and returns when the user has closed it.
void showErrorBox(const QString& message);

} // namespace application
