// The armatures a battle shares whatever its stage (the wagon, the hero, the
// cooldown wheel, shots and buff effects). The title needs none of them, so
// they load on the way to a battle or a screen that shows the hero.
#pragma once

#include <string>
#include <vector>

namespace sharedArmatures {

// Their names as the loading screen takes them ("moxing/mache"), in order.
const std::vector<std::string>& names();

// Registers the hero's armature now; a file already loaded is skipped, a
// missing one is logged by the manager.
void loadHero();

}  // namespace sharedArmatures
