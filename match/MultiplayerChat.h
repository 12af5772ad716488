// The in-match chat and overlay. For now only the state the match controller reads; the chat
// lines, feeds and overlay drawing come with the overlay itself.
#pragma once

#include "platform/engine/Component.h"

enum class ChatState : int { None = 0, Public = 1, Team = 2 };

class MultiplayerChat : public sf::Component {
public:
    // Whether the chat entry line is open.
    ChatState chatState = ChatState::None;
};
