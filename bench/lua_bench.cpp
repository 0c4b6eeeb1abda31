// One damage call as the game makes it: eight arguments into a function of
// content/lua/init.lua and a number back. Through the helper (the JSON result
// and the numeric one) against bare getglobal + lua_pcall + tonumber of the
// same function in the same interpreter, as ratios.
#include <benchmark/benchmark.h>

#include <time.h>

#include <fstream>
#include <iterator>
#include <string>

#include "CpuTime.h"
#include "common/LuaHelper.h"

namespace {

constexpr const char* kFunction = "damage_blast";

std::string readInitScript() {
  std::ifstream in(std::string(WF_BENCH_RES_DIR) + "/lua/init.lua", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void pushArguments(LuaHelper* lua, int i) {
  lua->pushInt(100 + (i & 63));
  lua->pushInt(40);
  lua->pushInt(40);
  lua->pushInt(10);
  lua->pushInt(5);
  lua->pushInt(2);
  lua->pushInt(900);
  lua->pushBoolean((i & 1) != 0);
}

double bareCall(lua_State* L, int i) {
  lua_getglobal(L, kFunction);
  lua_pushinteger(L, 100 + (i & 63));
  lua_pushinteger(L, 40);
  lua_pushinteger(L, 40);
  lua_pushinteger(L, 10);
  lua_pushinteger(L, 5);
  lua_pushinteger(L, 2);
  lua_pushinteger(L, 900);
  lua_pushboolean(L, i & 1);
  double value = 0;
  if (lua_pcall(L, 8, 1, 0) == LUA_OK) value = lua_tonumber(L, -1);
  lua_pop(L, 1);
  return value;
}

// Each round times a batch of each kind in turn, so a loaded machine slows all alike.
void BM_DamageCallHelperVersusBare(benchmark::State& state) {
  LuaHelper* lua = LuaHelper::getInstance();
  if (!lua->runScript(readInitScript(), "init.lua")) {
    state.SkipWithError("init.lua did not run");
    return;
  }
  lua_State* L = lua->getLuaState();
  constexpr int kBatch = 64;
  double jsonSeconds = 0, numberSeconds = 0, bareSeconds = 0, sum = 0;
  for (auto _ : state) {
    double start = threadCpuSeconds();
    for (int i = 0; i < kBatch; ++i) {
      pushArguments(lua, i);
      sum += lua->executeGlobalFunction(kFunction, 8)["val"].asDouble();
    }
    jsonSeconds += threadCpuSeconds() - start;

    start = threadCpuSeconds();
    for (int i = 0; i < kBatch; ++i) {
      pushArguments(lua, i);
      sum += lua->executeGlobalNumber(kFunction, 8).value_or(0.0);
    }
    numberSeconds += threadCpuSeconds() - start;

    start = threadCpuSeconds();
    for (int i = 0; i < kBatch; ++i) sum += bareCall(L, i);
    bareSeconds += threadCpuSeconds() - start;
  }
  benchmark::DoNotOptimize(sum);
  const double calls = static_cast<double>(state.iterations()) * kBatch;
  state.counters["json_ns"] = jsonSeconds / calls * 1e9;
  state.counters["number_ns"] = numberSeconds / calls * 1e9;
  state.counters["bare_ns"] = bareSeconds / calls * 1e9;
  state.counters["json_over_bare"] = bareSeconds > 0 ? jsonSeconds / bareSeconds : 0.0;
  state.counters["number_over_bare"] = bareSeconds > 0 ? numberSeconds / bareSeconds : 0.0;
  LuaHelper::release();
}
BENCHMARK(BM_DamageCallHelperVersusBare)->Unit(benchmark::kMicrosecond);

}  // namespace
