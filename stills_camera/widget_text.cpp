/*
 * Converts a gphoto2 configuration widget's value to text and back. Both directions ask the widget
 * for its type first, because the library passes values through an untyped pointer: it must point
 * to a char pointer for text, radio and menu widgets, to an int for toggles and to a float for
 * ranges.
 */
#include "stills_camera/widget_text.h"

#include <gphoto2/gphoto2-port-result.h>

#include <cstdio>
#include <cstdlib>

namespace stills {

bool widgetText(CameraWidget* widget, std::string& text)
{
    CameraWidgetType type;
    if (gp_widget_get_type(widget, &type) < GP_OK)
        return false;
    switch (type) {
    case GP_WIDGET_TEXT:
    case GP_WIDGET_RADIO:
    case GP_WIDGET_MENU: {
        const char* value = nullptr;
        if (gp_widget_get_value(widget, &value) < GP_OK)
            return false;
        // The string belongs to the widget, so it is copied before the caller can free the tree.
        text = value ? value : "";
        return true;
    }
    case GP_WIDGET_TOGGLE: {
        int value = 0;
        if (gp_widget_get_value(widget, &value) < GP_OK)
            return false;
        text = value ? "1" : "0";
        return true;
    }
    case GP_WIDGET_RANGE: {
        float value = 0;
        if (gp_widget_get_value(widget, &value) < GP_OK)
            return false;
        char number[32];
        // "%g" keeps six significant digits and drops trailing zeros: 5.0 becomes "5".
        std::snprintf(number, sizeof number, "%g", value);
        text = number;
        return true;
    }
    default:
        return false;
    }
}

int setWidgetText(CameraWidget* widget, const std::string& text)
{
    CameraWidgetType type;
    int err = gp_widget_get_type(widget, &type);
    if (err < GP_OK)
        return err;
    char* end = nullptr;
    switch (type) {
    case GP_WIDGET_TEXT:
        return gp_widget_set_value(widget, text.c_str());
    case GP_WIDGET_RADIO:
    case GP_WIDGET_MENU: {
        // A camera may take values it does not list; what it lists must match.
        const int count = gp_widget_count_choices(widget);
        // With no choices, or a negative error code for the count, there is nothing to match and
        // the text goes straight to the library.
        bool listed = count <= 0;
        for (int i = 0; i < count && !listed; ++i) {
            const char* choice = nullptr;
            listed = gp_widget_get_choice(widget, i, &choice) >= GP_OK && choice && text == choice;
        }
        if (!listed)
            return GP_ERROR_BAD_PARAMETERS;
        return gp_widget_set_value(widget, text.c_str());
    }
    case GP_WIDGET_TOGGLE: {
        const long value = std::strtol(text.c_str(), &end, 10);
        // Parsing stops at the first unusable character, so "1x" leaves `end` on the x and is
        // refused. An empty text leaves it on the terminator, hence its own test.
        if (text.empty() || *end)
            return GP_ERROR_BAD_PARAMETERS;
        const int on = value != 0 ? 1 : 0;
        return gp_widget_set_value(widget, &on);
    }
    case GP_WIDGET_RANGE: {
        const float value = std::strtof(text.c_str(), &end);
        if (text.empty() || *end)
            return GP_ERROR_BAD_PARAMETERS;
        return gp_widget_set_value(widget, &value);
    }
    default:
        return GP_ERROR_NOT_SUPPORTED;
    }
}

}  // namespace stills
