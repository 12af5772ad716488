// Reel card (see ThisSkinGame.h).
#include "cases/ThisSkinGame.h"

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/ui/RectTransform.h"
#include "services/AudioManager.h"

// Ticks on the frame in which the card starts to overlap the marker. The first frame measured
// after creation or Rearm only records the state, so a card laid out on the marker stays silent.
void ThisSkinGame::Update() {
    auto* own = node()->GetComponent<sf::RectTransform>();
    if (!selector.Get())
        if (sf::Node* found = context().world.FindWithTag("Selector"))
            selector = found->GetComponent<sf::RectTransform>();
    sf::RectTransform* marker = selector.Get();
    if (!own || !marker) return;
    sf::Rect a = own->WorldRect(), b = marker->WorldRect();
    // Only the horizontal extents count, and edges that merely touch are no overlap.
    bool over = a.xMax() > b.xMin() && a.xMin() < b.xMax();
    if (known_ && over && !over_)
        if (AudioManager* audio = AudioManager::instance()) audio->PlaySound("GameScroll");
    over_ = over;
    known_ = true;
}
