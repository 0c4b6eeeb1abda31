// EnemyAI: the behaviours that decide, each frame an enemy is on screen, how
// it moves and whether it attacks now. Each rule set answers three
// questions: is the hero in range, is the enemy ahead of him, should it run.
#pragma once

class Enemy;
class Hero;

class EnemyAI {
 public:
  virtual ~EnemyAI() = default;
  // True: attack now (the enemy still checks its skill's cool-down and range).
  virtual bool excute(Enemy* enemy, Hero* hero, float dt) = 0;
  virtual int getAttackCount() const { return attackCount_; }
  virtual void setAttackCount(int count) { attackCount_ = count; }

 protected:
  // The facts every behaviour reads, computed once per call.
  struct Sight {
    bool inRange = false;  // within the attack skill's distance
    bool ahead = false;    // the enemy is not behind the hero
    bool escaping = false;
  };
  static Sight look(Enemy* enemy, Hero* hero);
  // While the carriage stands, enemies close in at the hero's speed plus their own.
  static void standBoost(Enemy* enemy, Hero* hero);

  int attackCount_ = 0;
  int limit_ = 0;
};

// Walks in and attacks whenever in range (plain fighters and bombers).
class EnemyAI_Init : public EnemyAI {
 public:
  bool excute(Enemy* enemy, Hero* hero, float dt) override;
};
class EnemyAI_Land_Combat : public EnemyAI_Init {};
class EnemyAI_Land_Bomb : public EnemyAI_Init {};

// Halts when in range and attacks.
class EnemyAI_Land_Boss : public EnemyAI {
 public:
  bool excute(Enemy* enemy, Hero* hero, float dt) override;
};

// A flier that dives straight at the hero.
class EnemyAI_Air_Bomb : public EnemyAI {
 public:
  bool excute(Enemy* enemy, Hero* hero, float dt) override;
};

// A flier that jumps between random spots every few seconds.
class EnemyAI_Air_Boss : public EnemyAI {
 public:
  bool excute(Enemy* enemy, Hero* hero, float dt) override;
  float getRepositionPeriod() const { return period_; }

 private:
  float period_ = 5.0f;
  float timer_ = 0.0f;
};

// A ranged ground enemy: keeps its distance, and flees when approached or
// after its last shot.
class EnemyAI_Land_LongRange : public EnemyAI {
 public:
  EnemyAI_Land_LongRange() { limit_ = 4; }
  bool excute(Enemy* enemy, Hero* hero, float dt) override;
};
