// The bot templates: "BotAi" (team A, tag "Ai") and "BotAiTr" (team B, tag "AiTr"), created
// by the match controller through networked creation. The body capsule is the bot's hit box:
// shots, the bomb and other bots find the bot by its tag on that one collider.
#pragma once

namespace sf {
class Context;
class Node;
}  // namespace sf

inline constexpr const char* kBotTemplateA = "BotAi";
inline constexpr const char* kBotTemplateB = "BotAiTr";

// Registers both templates process-wide; safe to call more than once.
void RegisterBotTemplates();
// team 1 builds "BotAi", team 2 "BotAiTr".
sf::Node* BuildBot(sf::Context& context, int team);
