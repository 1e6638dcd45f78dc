// bot_orders.h: what the bot is told to play: the team it picks, the stage,
// difficulty and mode, how it plays (bot.h describes both styles) and
// whether it takes the saves the services grant.
#pragma once

#include <string>
#include <vector>

namespace zorvane {

enum class BotStyle { Expert, Human };

struct BotOrders {
  std::vector<std::string> team{"ryu"};  // player 1 first
  int stage = 1;
  int difficulty = 1;
  int mode = 2;  // 2 one player with partners, 3 two players
  BotStyle style = BotStyle::Expert;
  bool takesSaves = true;
};

}  // namespace zorvane
