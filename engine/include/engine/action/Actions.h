// Every action in one include, for game code that builds animations.
#pragma once

#include "engine/action/Action.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionManager.h"
#include "engine/action/Blink.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/FadeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/MoveActions.h"
#include "engine/action/Repeat.h"
#include "engine/action/RotateActions.h"
#include "engine/action/ScaleActions.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/action/Speed.h"
#include "engine/action/TintTo.h"
