// _ActionState: what an enemy (or the carriage) is doing; the battle layer
// and the skills read it to decide who may be hit, who walks and who is gone.
#pragma once

enum _ActionState {
  EAS_None = 0,
  EAS_Idle = 1,
  EAS_Walk = 2,
  EAS_AttackMove = 4,  // a flier attacking while it keeps moving
  EAS_Attack = 5,      // a ground enemy attacking in place
  EAS_Dead = 6,        // dying: the death animation plays
  EAS_Removed = 7,     // faded out, body gone, ready to be taken off the battle
};
