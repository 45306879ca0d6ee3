#include "support/scripted_player.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "game/state.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/trigonometry.h"

namespace {

constexpr int kCannonY = 460;
constexpr double kReach = 13.0;        // a bullet reaches a ball this close on both axes
constexpr double kObjectReach = 12.0;  // surely inside the level object's shape
constexpr float kFloorY = 430.0f;
constexpr int kHolds[] = {6, 24, 56};  // frames the button is held: speeds 4.3, 5.2, 6.8
constexpr int kLookAhead = 200;        // frames forecast: the longest hold and flight
constexpr int kScreenFlips = 60;       // a level-end screen is read this long
constexpr int kCongratulationFlips = 200;

struct Point {
  int x, y;
};

// A falling ball's height in each frame to come; it is gone from the frame it lands in.
struct Falling {
  const void* id;
  int x;
  std::vector<float> y;  // y[j] in frame j; kFloorY or more once landed
};

// Where everything will be in the frames to come (frame 1 is the next one), from what the last
// frame left: the ring turns, the falling balls fall, the object swings, the cannon sways.
struct Forecast {
  std::vector<int> colors;
  std::vector<std::array<Point, kRingSlots>> ring;  // [frame][slot]
  std::vector<float> objectX;                       // where the object's shape lies, per frame
  bool object = false;
  std::vector<Falling> falling;
  float cannonAngle = 0, cannonStep = 0;

  Forecast() : colors(ringColor), ring(kLookAhead + 1), objectX(kLookAhead + 1) {
    // The ring, as UpdateRing moves it.
    std::array<float, kRingSlots> angle;
    for (int i = 0; i < kRingSlots; ++i) angle[i] = balls[i]->angle;
    const float step = levels[level - 1]->ballAngleAdd;
    float spread = ringSpread;
    for (int j = 1; j <= kLookAhead; ++j) {
      for (int i = 0; i < kRingSlots; ++i) {
        if (level == 4) {
          const double a0 = angle[0];
          spread = static_cast<float>(0.75 * (CosDeg(a0) + SinDeg(a0)));
        }
        ring[j][i] = {static_cast<int>(250.0f + CosDeg(angle[i]) * 150.0 * spread),
                      static_cast<int>(200.0f + SinDeg(angle[i]) * 150.0 * spread)};
        angle[i] += step;
      }
    }
    object = level < 4 && objHit == 0;
    float x = objX, turn = objAngle;
    for (int j = 1; j <= kLookAhead; ++j) {
      objectX[j] = x;
      turn -= 1.0f;
      x += static_cast<float>(CosDeg(3.0 * turn) * 4.0);
    }
    droppingList.ForEach([this](const std::shared_ptr<DroppingBalls>& ball) {
      Falling f{ball.get(), ball->x, std::vector<float>(kLookAhead + 1)};
      float y = ball->y, addY = ball->addY;
      for (int j = 1; j <= kLookAhead; ++j) {
        if (y < kFloorY) {
          y += addY;
          addY += 0.01f;
        }
        f.y[j] = y;
      }
      falling.push_back(std::move(f));
    });
    cannonAngle = levels[level - 1]->plyAngle;
    cannonStep = levels[level - 1]->plyAngleADD;
  }
};

// A shot: where the pointer goes and how long the button is held.
struct Shot {
  int mouseX = 0, mouseY = 0, hold = 0;
};

// What a shot meets: the slots it recolours or the falling ball it brings down, in which frame,
// and whether it passes through the level object on the way.
struct Flight {
  int frame = -1;
  std::vector<int> slots;
  const void* ball = nullptr;
  bool object = false;
};

struct Launch {
  float x, speed;
};

Launch LaunchAfter(const Forecast& f, int hold) {
  float angle = f.cannonAngle, speed = 4.0f;
  for (int k = 0; k < hold; ++k) {
    angle += f.cannonStep;
    speed = std::min(speed + 0.05f, 9.0f);
  }
  return {static_cast<float>(static_cast<int>(250.0 + CosDeg(angle) * 40.0)), speed};
}

// The shot that sends a bullet through (tx, ty), its flight ending just beyond.
Shot ShotThrough(int tx, int ty, int hold) {
  return {tx - 13, std::clamp(ty - 13, 20, 420), hold};
}

Flight Fly(const Forecast& f, const Shot& shot) {
  const Launch launch = LaunchAfter(f, shot.hold);
  const int tx = std::min(shot.mouseX, 418) + 13, ty = std::clamp(shot.mouseY, 20, 420) + 13;
  float x = launch.x, y = kCannonY;
  const float d =
      static_cast<float>(Atan2Deg(static_cast<double>(ty) - y, static_cast<double>(tx) - x));
  const float dx = static_cast<float>(CosDeg(d) * launch.speed);
  const float dy = static_cast<float>(SinDeg(d) * launch.speed);
  Flight flight;
  // Fired in the frame after the button is let go, and moved in that frame already.
  for (int j = shot.hold + 1; j <= kLookAhead; ++j) {
    x += dx;
    y += dy;
    for (int i = 0; i < kRingSlots; ++i)
      if (f.colors[i] != 0 && std::fabs(x - f.ring[j][i].x) <= kReach &&
          std::fabs(y - f.ring[j][i].y) <= kReach)
        flight.slots.push_back(i);
    if (f.object && std::fabs(x - static_cast<int>(f.objectX[j])) <= kObjectReach &&
        std::fabs(y - 200.0f) <= kObjectReach)
      flight.object = true;
    for (const Falling& ball : f.falling)
      if (ball.y[j] < kFloorY && std::fabs(x - ball.x) <= kReach &&
          std::fabs(y - ball.y[j]) <= kReach) {
        flight.ball = ball.id;
        break;
      }
    if (!flight.slots.empty() || flight.ball || y < ty) {
      flight.frame = j;
      return flight;
    }
  }
  return flight;
}

// Aims at a moving point: where it is when a bullet sent now gets there.
template <typename Where>
Shot Lead(const Forecast& f, int hold, Where where, int beyond) {
  const Launch launch = LaunchAfter(f, hold);
  Point target = where(hold + 1);
  for (int round = 0; round < 4; ++round) {
    const double distance = std::hypot(target.x - launch.x, target.y - kCannonY);
    const int j = hold + std::max(1, static_cast<int>(std::ceil(distance / launch.speed)));
    if (j > kLookAhead) break;
    target = where(j);
  }
  // A little beyond the point on the same line, so the bullet surely gets there.
  const double along = (kCannonY - target.y + beyond) / static_cast<double>(kCannonY - target.y);
  const int tx = static_cast<int>(launch.x + (target.x - launch.x) * along);
  return ShotThrough(tx, target.y - beyond, hold);
}

// Runs of four or more explode, then groups of one to three fall: what is left of a ring, and
// how many balls went each way.
struct Settled {
  std::vector<int> ring;
  int exploded = 0, fell = 0;
};

// The first slot of a stretch: one whose left neighbour is not `same` as it; -1 when none is.
template <typename Same>
int StretchStart(const std::vector<int>& ring, Same same) {
  for (int i = 0; i < kRingSlots; ++i)
    if (!same(ring[(i + kRingSlots - 1) % kRingSlots], ring[i])) return i;
  return -1;
}

// Calls each(first, length) for every maximal stretch of slots that `same` joins, empty ones
// left out.
template <typename Same, typename Each>
void ForEachStretch(const std::vector<int>& ring, Same same, Each each) {
  const int start = StretchStart(ring, same);
  if (start < 0) {
    if (ring[0] != 0) each(0, kRingSlots);
    return;
  }
  for (int k = 0; k < kRingSlots;) {
    const int first = (start + k) % kRingSlots;
    int length = 1;
    while (k + length < kRingSlots && same(ring[first], ring[(first + length) % kRingSlots]))
      ++length;
    if (ring[first] != 0) each(first, length);
    k += length;
  }
}

Settled Settle(std::vector<int> ring) {
  Settled s;
  const auto sameColor = [](int a, int b) { return a == b; };
  const auto bothFull = [](int a, int b) { return (a != 0) == (b != 0); };
  std::vector<int> after = ring;
  ForEachStretch(ring, sameColor, [&](int first, int length) {
    if (length < 4) return;
    for (int k = 0; k < length; ++k) after[(first + k) % kRingSlots] = 0;
    s.exploded += length;
  });
  s.ring = after;
  ForEachStretch(after, bothFull, [&](int first, int length) {
    if (length > 3) return;
    for (int k = 0; k < length; ++k) s.ring[(first + k) % kRingSlots] = 0;
    s.fell += length;
  });
  return s;
}

// How near a ring is to its next explosions: runs of two and three count.
int Promise(const std::vector<int>& ring) {
  int promise = 0;
  ForEachStretch(
      ring, [](int a, int b) { return a == b; },
      [&](int, int length) { promise += length == 2   ? 2
                                        : length == 3 ? 5
                                                      : 0; });
  return promise;
}

}  // namespace

struct ScriptedPlayer::Plan {
  Shot shot;
  Flight flight;
  bool atRing = false;
};

ScriptedPlayer::ScriptedPlayer(int pause) : pause_(pause) {}
ScriptedPlayer::~ScriptedPlayer() = default;

void ScriptedPlayer::Reset() {
  headless::SetMouseButton(1, false);
  stage_ = Stage::kWaiting;
  waitUntil_ = flip_ + 2;
  ringShot_ = false;
  targeted_.clear();
  targetedUntil_.clear();
}

void ScriptedPlayer::AfterFlip() {
  ++flip_;
  // The level is cleared: its screen (and after level 4 the congratulations) shows now.
  const bool cleared = ballsLeft == 0 && (level == 4 || (objHit == 1 && blastActive == 0));
  if (cleared && explosionList.Count() == 0) {
    if (screenFlips_++ == 0) Reset();
    if (screenFlips_ == kScreenFlips) headless::PressKey(kKeySpace);
    if (level == 4 && screenFlips_ >= kScreenFlips + kCongratulationFlips && screenFlips_ % 30 == 0)
      headless::PressKey(kKeyReturn);
    return;
  }
  screenFlips_ = 0;

  for (std::size_t k = targeted_.size(); k-- > 0;)
    if (flip_ > targetedUntil_[k]) {
      targeted_.erase(targeted_.begin() + k);
      targetedUntil_.erase(targetedUntil_.begin() + k);
    }
  if (stage_ == Stage::kCharging) {
    if (flip_ < releaseAt_) return;
    headless::SetMouseButton(1, false);
    stage_ = Stage::kWaiting;
    waitUntil_ = flip_ + 1;
    return;
  }
  if (stage_ == Stage::kWaiting && flip_ < waitUntil_) return;
  stage_ = Stage::kAiming;
  Plan plan;
  if (PlanShot(plan)) {
    Fire(plan);
  } else {
    stage_ = Stage::kWaiting;
    waitUntil_ = flip_ + 2;
  }
}

bool ScriptedPlayer::PlanShot(Plan& plan) {
  if (charging == 1) return false;  // a shot let go is still to leave
  const Forecast f;
  // Falling balls first, the one that lands soonest first.
  std::vector<const Falling*> falling;
  for (const Falling& ball : f.falling)
    if (std::find(targeted_.begin(), targeted_.end(), ball.id) == targeted_.end())
      falling.push_back(&ball);
  std::sort(falling.begin(), falling.end(), [](const Falling* a, const Falling* b) {
    return a->y.back() > b->y.back() || (a->y.back() == b->y.back() && a->y[1] > b->y[1]);
  });
  if (bulletsInFlight < 5)
    for (const Falling* ball : falling) {
      bool found = false;
      for (int hold : kHolds) {
        const Shot shot = Lead(
            f, hold,
            [ball](int j) {
              return Point{ball->x, static_cast<int>(ball->y[j])};
            },
            4);
        const Flight flight = Fly(f, shot);
        if (flight.ball && (!found || flight.frame < plan.flight.frame)) {
          plan = {shot, flight, false};
          found = true;
        }
      }
      if (found) return true;
    }
  // The ring and the object only once every shot at them has landed.
  if (ringShot_ && bulletList.Count() > 0) return false;
  ringShot_ = false;
  if (!f.falling.empty() && bulletList.Count() > 0) return false;
  if (flip_ < ringAfter_) return false;

  if (f.object) {
    for (int hold : kHolds) {
      const Shot shot = Lead(
          f, hold,
          [&f](int j) {
            return Point{static_cast<int>(f.objectX[j]), 200};
          },
          15);
      const Flight flight = Fly(f, shot);
      if (flight.object && flight.slots.empty() && !flight.ball) {
        plan = {shot, flight, false};
        return true;
      }
    }
  }

  const int before = Promise(f.colors);
  double best = -1e9;
  bool found = false;
  for (int slot = 0; slot < kRingSlots; ++slot) {
    if (f.colors[slot] == 0) continue;
    for (int hold : kHolds) {
      const Shot shot = Lead(
          f, hold, [&f, slot](int j) { return f.ring[j][slot]; }, 6);
      const Flight flight = Fly(f, shot);
      if (flight.slots.empty()) continue;
      std::vector<int> ring = f.colors;
      for (int s : flight.slots) ring[s] = nextColor;
      const Settled settled = Settle(ring);
      const int falling = static_cast<int>(f.falling.size());
      const double value = 10.0 * settled.exploded - (falling > 2 ? 12.0 : 4.0) * settled.fell +
                           (Promise(settled.ring) - before) - 0.02 * flight.frame;
      if (value > best) {
        best = value;
        plan = {shot, flight, true};
        found = true;
      }
    }
  }
  return found;
}

void ScriptedPlayer::Fire(const Plan& plan) {
  headless::MoveMouse(plan.shot.mouseX, plan.shot.mouseY);
  headless::SetMouseButton(1, true);
  stage_ = Stage::kCharging;
  releaseAt_ = flip_ + plan.shot.hold;
  ringShot_ = plan.atRing || plan.flight.object;
  // The next shot at the ring waits for this one to land, then for the player's own pause.
  if (ringShot_) ringAfter_ = flip_ + plan.flight.frame + pause_;
  if (plan.flight.ball) {
    targeted_.push_back(plan.flight.ball);
    targetedUntil_.push_back(flip_ + plan.flight.frame + 2);
  }
  ++shots_;
}
