// A configuration widget's value as text, whatever its type: the choice's
// text for radio buttons and menus, the text of a text widget, "0" or "1"
// for a toggle, the number of a range.
#ifndef ZIVO_STILLS_CAMERA_WIDGET_TEXT_H
#define ZIVO_STILLS_CAMERA_WIDGET_TEXT_H

#include <gphoto2/gphoto2-widget.h>

#include <string>

namespace stills {

// False for widgets that hold no value (windows, sections, buttons).
bool widgetText(CameraWidget* widget, std::string& text);
// Sets the value from such a text: a library code, GP_ERROR_BAD_PARAMETERS
// for a text the widget cannot take (a number that is none, a choice it
// does not list).
int setWidgetText(CameraWidget* widget, const std::string& text);

}  // namespace stills

#endif
