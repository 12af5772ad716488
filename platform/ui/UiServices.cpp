// Adding the UI toolkits to a context (see UiServices.h).
#include "platform/ui/UiServices.h"

#include "platform/engine/Context.h"
#include "platform/gui/Gui.h"
#include "platform/gui/PointerFeed.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiInput.h"

namespace sf {

// Creates the pointer feed first because the other three services are constructed with a reference
// to it, then adds UiInput ahead of the two toolkits that read what it feeds in.
UiServices AddUiServices(Context& context, Input& input, const Screen& screen, Canvas2D& canvas) {
    PointerFeed& feed = context.AddService<PointerFeed>();
    UiInput& bridge = context.AddService<UiInput>(context, input, screen, feed);
    Gui& gui = context.AddService<Gui>(context, canvas, feed);
    Ui& ui = context.AddService<Ui>(context, canvas, feed);
    return {feed, bridge, gui, ui};
}

}  // namespace sf
