// A small lit scene (a floor, boxes, a soldier with a rifle, a camera) that shows the renderer
// works; the game shows it until the menus arrive.
#pragma once

namespace sf {

class Context;

void BuildDemoScene(Context& context);

}  // namespace sf
