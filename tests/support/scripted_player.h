// A player for long scripted games: it reads the game's state to choose its shots but acts only
// through input (the pointer, the button, Space and Return), so that a recording of its game
// plays back. It shoots falling balls down before they land, recolours the balls it can reach to
// build runs of four or more, hits the level object once the way to it is clear, and goes on
// past the level-end and congratulations screens.
#pragma once

#include <vector>

class ScriptedPlayer {
 public:
  // `pause`: frames it waits before each shot at the ring, to play as slowly as a person.
  explicit ScriptedPlayer(int pause = 0);
  ~ScriptedPlayer();

  // Its turn after every flip of a game (play frames and the screens between levels). Input
  // given now is read by the next frame.
  void AfterFlip();
  // Forgets a shot half made and lets the button go, when other hands had the input meanwhile
  // or a new game begins.
  void Reset();

  int ShotsFired() const { return shots_; }

 private:
  struct Plan;
  bool PlanShot(Plan& plan);
  void Fire(const Plan& plan);

  enum class Stage { kAiming, kCharging, kWaiting } stage_ = Stage::kAiming;
  int flip_ = 0;                       // flips seen
  int releaseAt_ = 0;                  // the flip after which the button is let go
  int waitUntil_ = 0;                  // no new shot at the ring before this flip
  int ringAfter_ = 0;                  // no shot at the ring or the object before this flip
  bool ringShot_ = false;              // the shot in the air recolours the ring: wait for it
  std::vector<const void*> targeted_;  // falling balls a bullet in the air is on its way to
  std::vector<int> targetedUntil_;
  int screenFlips_ = 0;  // flips of a level-end or congratulations screen so far
  int shots_ = 0;
  int pause_;
};
