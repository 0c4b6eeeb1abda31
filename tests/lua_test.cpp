// The Lua bridge: result conversions, a balanced stack after every kind of
// call, failures (missing function, script errors, refused chunks), the
// sandboxed libraries, the native-class binding and its error messages, and
// the rules in content/lua/init.lua.
#include <gtest/gtest.h>
#include <json/json.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "common/LuaHelper.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "support/LogCapture.h"

namespace fs = std::filesystem;

namespace {

// Reads the file byte for byte. A file that cannot be opened gives an empty string instead of an
// error, so the caller has to check for that.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using Arg = std::variant<int, bool, const char*>;

// SetUp takes the shared bridge and caches its interpreter state, and TearDown releases it. A test
// that releases the bridge itself must take a new one and refresh both pointers before it ends.
class LuaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lua = LuaHelper::getInstance();
    L = lua->getLuaState();
    ASSERT_NE(L, nullptr);
  }
  void TearDown() override { LuaHelper::release(); }

  // The assertion returns from this helper only, so after a refused script the test is marked
  // failed but goes on. The chunk name shows up in error positions such as "test.lua:2:".
  void run(const std::string& script) { ASSERT_TRUE(lua->runScript(script, "test.lua")); }

  // Calls with the arguments above a sentinel and checks that the call takes
  // exactly its arguments off the stack, whatever it does.
  Json::Value call(const char* name, std::initializer_list<Arg> args = {}) {
    // The sentinel shows up a call that pops too much, which a depth check on an empty stack might
    // miss. `before` counts the sentinel but not the arguments, so with three arguments the depth
    // goes from before + 3 back to before.
    lua_pushliteral(L, "sentinel");
    const int before = lua_gettop(L);
    for (const Arg& a : args) {
      // The variant holds one alternative, so one of these three lines pushes and the others do
      // nothing. The pushed count therefore equals args.size(), which the call below relies on.
      if (auto* i = std::get_if<int>(&a)) lua->pushInt(*i);
      if (auto* b = std::get_if<bool>(&a)) lua->pushBoolean(*b);
      if (auto* s = std::get_if<const char*>(&a)) lua->pushString(*s);
    }
    Json::Value result = lua->executeGlobalFunction(name, static_cast<int>(args.size()));
    EXPECT_EQ(lua_gettop(L), before) << name;
    EXPECT_STREQ(lua_tostring(L, -1), "sentinel") << name;
    // Drops the sentinel and anything left above it, so an unbalanced call fails its own checks
    // without upsetting the next one.
    lua_settop(L, before - 1);
    return result;
  }

  // The message of the error that `expression` raises inside the script
  // (nil when it raises none); `obj` is bound to the pushed handle.
  std::string errorOf(const std::string& expression, void* obj, const char* className) {
    // The expression runs under pcall inside the script, so its error comes back as an ordinary
    // string and the outer call succeeds. An expression that raises nothing yields the text "no
    // error", which the case tables compare against. Each use replaces the global `probe`.
    run("function probe(obj) local ok, msg = pcall(function() return " + expression +
        " end); if ok then return 'no error' end; return msg end");
    lua_pushliteral(L, "sentinel");
    const int before = lua_gettop(L);
    lua->pushUsertype(obj, className);
    const Json::Value r = lua->executeGlobalFunction("probe", 1);
    EXPECT_EQ(lua_gettop(L), before);
    lua_settop(L, before - 1);
    return r["val"].asString();
  }

  LuaHelper* lua = nullptr;
  lua_State* L = nullptr;
};

// ---------------------------------------------------------------------------
// Results

TEST_F(LuaTest, ResultsConvertByLuaType) {
  // These cover top-level scalars, table values and table keys. The keys in r_keys are numbers,
  // which have to become text to serve as JSON member names: 1 gives "1" and 2.5 gives "2.5".
  run(R"(
    function r_true() return true end
    function r_false() return false end
    function r_real() return 2.5 end
    function r_int() return 7 end
    function r_string() return "abc" end
    function r_table() return { money = 30, name = "x" } end
    function r_truncate() return { up = 2.7, down = -2.7 } end
    function r_keys() return { [1] = 5, [2.5] = "f" } end
    function r_other() return { flag = true } end
    function r_nested() return { inner = {} } end
    function r_huge() return { big = 1e20, small = -1e20, nan = 0/0, wide = math.maxinteger } end
    function r_empty() return {} end
  )");
  struct Case {
    const char* function;
    const char* expected;  // styled JSON of "val"
  };
  // A top-level number stays a double (7 prints as 7.0), while numbers inside a table become ints:
  // 2.7 gives 2 and -2.7 gives -2, cut toward zero. Values beyond the int range clamp to its ends
  // and NaN gives 0. A table value that is neither number nor string is filed under "unknow", as
  // its text for a boolean or its type name for a table.
  const Case cases[] = {
      {"r_true", "1"},
      {"r_false", "0"},
      {"r_real", "2.5"},
      {"r_int", "7.0"},
      {"r_string", "\"abc\""},
      {"r_table", R"({"money":30,"name":"x"})"},
      {"r_truncate", R"({"down":-2,"up":2})"},
      {"r_keys", R"({"1":5,"2.5":"f"})"},
      {"r_other", R"({"unknow":"true"})"},
      {"r_nested", R"({"unknow":"table"})"},
      {"r_huge", R"({"big":2147483647,"nan":0,"small":-2147483648,"wide":2147483647})"},
      {"r_empty", "{}"},
  };
  Json::StreamWriterBuilder compact;
  // With no indentation the writer puts everything on one line. JSON objects keep their members
  // sorted by name, so "down" comes before "up" whatever order Lua walks the table in.
  compact["indentation"] = "";
  for (const Case& c : cases) {
    const Json::Value r = call(c.function);
    ASSERT_TRUE(r.isObject()) << c.function;
    EXPECT_EQ(Json::writeString(compact, r["val"]), c.expected) << c.function;
  }
  // A Lua boolean arrives as the number 1 or 0, not as a JSON boolean, for which isInt() would be
  // false.
  EXPECT_TRUE(call("r_true")["val"].isInt());
  EXPECT_TRUE(call("r_int")["val"].isDouble());
  EXPECT_TRUE(call("r_table")["val"]["money"].isInt());
}

TEST_F(LuaTest, UnsupportedResultIsNullWithAssertion) {
  run(R"(
    function r_nothing() end
    function r_nil() return nil end
    function r_function() return print end
    function r_userdata() return Vec2.new(1, 2) end
  )");
  // The capture is made anew for each function, so a message logged for one cannot satisfy the
  // check for the next.
  for (const char* f : {"r_nothing", "r_nil", "r_function", "r_userdata"}) {
    LogCapture log;
    const Json::Value r = call(f);
    // The whole result is null here, not an object whose "val" is null.
    EXPECT_TRUE(r.isNull()) << f;
    // Reading a member of the null result is how callers get their 0.
    EXPECT_EQ(r["val"]["money"].asInt(), 0) << f;
    EXPECT_TRUE(log.has("Assert failed: lua return invalid type")) << f;
    EXPECT_TRUE(log.has("LuaHelper function:executeGlobalFunction line:")) << f;
  }
}

// The numeric path (damage scripts) answers what a reader of the JSON
// result's "val" as a number would, and leaves the stack as it found it.
TEST_F(LuaTest, NumericCallsMatchTheJsonResult) {
  // n_string returns text that looks like a number and n_table returns a table with its own "val"
  // member. Neither may be taken for a number.
  run(R"(
    function n_true() return true end
    function n_false() return false end
    function n_real(a) return a + 0.5 end
    function n_int() return 7 end
    function n_string() return "12" end
    function n_table() return { val = 3 } end
    function n_boom() error("kaput") end
    -- A rule that replaces itself: the next call must meet the new one.
    function n_once() n_once = function() return 2 end; return 1 end
  )");
  struct Case {
    const char* function;
    // An empty optional means that no number came back, which keeps a failed call apart from
    // n_false, whose answer is a real 0.
    std::optional<double> expected;
  };
  // The order matters for n_once: its first call returns 1 and replaces the global, so the second
  // must return 2. A bridge that kept the function from the first lookup would answer 1 twice.
  const Case cases[] = {
      {"n_true", 1.0},   {"n_false", 0.0},     {"n_real", 4.5},      {"n_int", 7.0},    {"n_string", std::nullopt},
      {"n_table", std::nullopt}, {"n_boom", std::nullopt}, {"n_absent", std::nullopt}, {"n_once", 1.0}, {"n_once", 2.0},
  };
  for (const Case& c : cases) {
    lua_pushliteral(L, "sentinel");
    const int before = lua_gettop(L);
    // Every function gets the argument 4, which makes n_real return 4.5. Lua drops the extra
    // argument for functions that declare none.
    lua->pushInt(4);
    EXPECT_EQ(lua->executeGlobalNumber(c.function, 1), c.expected) << c.function;
    EXPECT_EQ(lua_gettop(L), before) << c.function;
    lua_settop(L, before - 1);
  }
  LogCapture log;
  EXPECT_EQ(lua->executeGlobalNumber("n_boom", 0), std::nullopt);
  EXPECT_TRUE(log.has("error in \"n_boom\"")) << "failures are logged with the name, as on the JSON path";
  EXPECT_EQ(lua->executeGlobalNumber(nullptr, 0), std::nullopt);
}

TEST_F(LuaTest, ArgumentsArriveInOrderWithTheirTypes) {
  run(R"(
    function echo(a, b, c, d)
      return math.type(a) .. ":" .. a .. "," .. type(b) .. ":" .. tostring(b) .. "," .. c .. "," .. type(d)
    end
  )");
  // math.type tells Lua's integers from its floats, so "integer:3" proves that pushInt does not
  // push 3.0. The null string pointer arrives as nil and still fills its place as the fourth
  // argument.
  EXPECT_EQ(call("echo", {3, true, "x", static_cast<const char*>(nullptr)})["val"].asString(),
            "integer:3,boolean:true,x,nil");
}

// ---------------------------------------------------------------------------
// Failures

TEST_F(LuaTest, MissingFunctionDiscardsArgumentsAndLogsItsName) {
  // One name is absent and the other holds a number. Both must end the same way, with the
  // arguments dropped, a null result and the name in the log.
  run("not_a_function = 5");
  for (const char* name : {"no_such_function", "not_a_function"}) {
    LogCapture log;
    EXPECT_TRUE(call(name, {1, true, "s"}).isNull());
    EXPECT_TRUE(log.has(std::string("\"") + name + "\"")) << name;
  }
  // A null name is accepted too, and call() checks that its one argument still leaves the stack.
  EXPECT_TRUE(call(nullptr, {1}).isNull());
}

TEST_F(LuaTest, ScriptErrorsGiveNullAndAreLogged) {
  run(R"(
    function boom(a) error("kaput " .. a) end
    function boom_table() error({}) end
    function arith() return nil + 1 end
  )");
  {
    LogCapture log;
    EXPECT_TRUE(call("boom", {4}).isNull());
    EXPECT_TRUE(log.has("\"boom\"")) << "function name";
    EXPECT_TRUE(log.has("kaput 4")) << "message";
  }
  {
    // The error value is a table with no text of its own, so the log shows its type name after the
    // function's name.
    LogCapture log;
    EXPECT_TRUE(call("boom_table").isNull());
    EXPECT_TRUE(log.has("\"boom_table\": table"));
  }
  EXPECT_TRUE(call("arith").isNull());

  // With the script's handler, its text is what gets logged.
  run("function __G__TRACKBACK__(m) return 'handled: ' .. tostring(m) end");
  {
    // The handler receives the message with its position already added. The line is 2 because the
    // raw string opens with a line break, which puts boom on the chunk's second line.
    LogCapture log;
    EXPECT_TRUE(call("boom", {5}).isNull());
    EXPECT_TRUE(log.has("handled: test.lua:2: kaput 5"));
  }
  // A handler that fails itself still ends in a null result and a balanced stack.
  run("function __G__TRACKBACK__(m) error('again') end");
  EXPECT_TRUE(call("boom", {6}).isNull());
  // A handler that is not a function is not used.
  run("__G__TRACKBACK__ = 3");
  EXPECT_TRUE(call("boom", {7}).isNull());
}

// A script function that never ends or fills memory fails its own call; the
// interpreter stays usable, also after many such calls.
TEST_F(LuaTest, RunawayScriptsFailTheirCallAndTheGameGoesOn) {
  // spin uses up time without allocating. hoard doubles one string, heading for 2^40 bytes, and
  // hoard_table keeps twenty separate strings of 2^24 bytes, about 320 MiB together. So the memory
  // limit is met both by one huge block and by the sum of smaller ones.
  run(R"(
    function spin() while true do end end
    function hoard() local s = "x" for i = 1, 40 do s = s .. s end return #s end
    function hoard_table() local t = {} for i = 1, 20 do t[i] = string.rep("y", 1 << 24) end return #t end
    function fine(a) return a + 1 end
  )");
  // Repeating the round shows that a failed call uses up nothing for good: if its time or memory
  // still counted afterwards, `fine` would fail in a later round.
  for (int round = 0; round < 3; ++round) {
    for (const char* name : {"spin", "hoard", "hoard_table"}) {
      SCOPED_TRACE(name);
      LogCapture log;
      EXPECT_TRUE(call(name).isNull());
      EXPECT_TRUE(log.has(std::string("\"") + name + "\"")) << "the failing function is named";
    }
    EXPECT_EQ(call("fine", {1})["val"].asInt(), 2);
  }
  LogCapture log;
  // The limit also holds for code that runs while a script is being loaded, not just for calls to
  // its functions.
  EXPECT_FALSE(lua->runScript("while true do end", "loop.lua"));
  EXPECT_TRUE(log.has("budget"));
  EXPECT_EQ(call("fine", {2})["val"].asInt(), 3);
}

TEST_F(LuaTest, ScriptsThatCannotRunAreRefusedWithTheirName) {
  LogCapture log;
  const int before = lua_gettop(L);
  // The first script does not compile, while the second compiles and fails when it runs. Both must
  // return false, leave the stack level and log the script's name.
  EXPECT_FALSE(lua->runScript("function (", "broken.lua"));
  EXPECT_FALSE(lua->runScript("error('at load')", "failing.lua"));
  EXPECT_EQ(lua_gettop(L), before);
  EXPECT_TRUE(log.has("\"broken.lua\""));
  EXPECT_TRUE(log.has("failing.lua:1: at load"));

  // Precompiled chunks are not verified by the interpreter; they are refused.
  run("function bytecode() return string.dump(function() return 1 end) end");
  const std::string chunk = call("bytecode")["val"].asString();
  // An empty chunk would make the refusal below prove nothing about precompiled code, so the test
  // stops here if the dump gave no bytes.
  ASSERT_FALSE(chunk.empty());
  EXPECT_FALSE(lua->runScript(chunk, "dumped"));
  EXPECT_EQ(lua_gettop(L), before);
}

TEST_F(LuaTest, GlobalsTableMetamethodsAreNotConsulted) {
  // A lookup that honours metamethods would run this __index for an absent name and raise "trap".
  // The bridge must find `ok` and report `absent` as missing without running it.
  run(R"(
    function ok() return 1 end
    setmetatable(_G, { __index = function() error("trap") end })
  )");
  EXPECT_EQ(call("ok")["val"].asDouble(), 1.0);
  EXPECT_TRUE(call("absent").isNull());
}

TEST_F(LuaTest, BadArgumentCountsDoNotCorruptTheStack) {
  run("function count(...) return select('#', ...) end");
  LogCapture log;
  // Empties the stack so that the counts passed below disagree with what is really there.
  lua_settop(L, 0);
  lua->pushInt(1);
  // Three arguments are claimed but one is present, so the function receives that one. A count of
  // -1 is treated as none, and both calls leave the stack empty.
  EXPECT_EQ(lua->executeGlobalFunction("count", 3)["val"].asDouble(), 1.0);
  EXPECT_EQ(lua_gettop(L), 0);
  EXPECT_EQ(lua->executeGlobalFunction("count", -1)["val"].asDouble(), 0.0);
  EXPECT_EQ(lua_gettop(L), 0);
  EXPECT_TRUE(log.has("\"count\""));
}

TEST_F(LuaTest, ReleaseWithoutBridgeAsserts) {
  // Releases the bridge from SetUp, so that the second release finds none and has to log the
  // assertion instead of crashing.
  LuaHelper::release();
  LogCapture log;
  LuaHelper::release();
  EXPECT_TRUE(log.has("Assert failed: must getInstance() first"));
  EXPECT_TRUE(log.has("LuaHelper function:release line:"));
  LuaHelper::forgetUsertype(this);  // no bridge: nothing to cut, no crash
  lua = LuaHelper::getInstance();   // TearDown releases this one
  L = lua->getLuaState();
}

// ---------------------------------------------------------------------------
// The sandbox

TEST_F(LuaTest, OnlyBaseTableStringAndMathAreOpen) {
  // `kind` looks names up in _G, so an absent library reads as "nil" without raising an error.
  // Counting the results of game.test() with select('#') tells returning nothing (0) from
  // returning nil (1).
  run(R"(
    function kind(name) return type(_G[name]) end
    function scene(x) return game.getScene(x) end
    function test_result() return select('#', game.test()) end
  )");
  for (const char* absent : {"io", "os", "package", "require", "dofile", "loadfile", "debug", "utf8", "coroutine"})
    EXPECT_EQ(call("kind", {absent})["val"].asString(), "nil") << absent;
  for (const char* present : {"string", "table", "math", "game", "Vec2"})
    EXPECT_EQ(call("kind", {present})["val"].asString(), "table") << present;
  for (const char* present : {"print", "pcall", "tostring", "load"})
    EXPECT_EQ(call("kind", {present})["val"].asString(), "function") << present;
  EXPECT_EQ(call("scene", {"s"})["val"].asString(), "s");
  EXPECT_EQ(call("test_result")["val"].asDouble(), 0.0);
}

TEST_F(LuaTest, InitRunsInitLuaFromTheLuaSearchPath) {
  auto* files = engine::FileUtils::getInstance();
  // FileUtils is shared by the whole process, so the root and the search paths are saved here and
  // put back at the end of the test.
  const std::string oldRoot = files->getResourceRoot();
  const auto oldPaths = files->getSearchPaths();
  // The process id in the name keeps test processes running side by side out of each other's
  // folder.
  const fs::path root = fs::temp_directory_path() / ("wf_lua_test_" + std::to_string(getpid()));
  fs::create_directories(root / "lua");
  files->setResourceRoot(root.string());
  // With the old paths gone, an init.lua from elsewhere cannot be picked up in place of the
  // missing one.
  files->clearSearchPaths();

  {
    LogCapture log;
    EXPECT_TRUE(lua->init());  // start-up goes on without the script
    EXPECT_TRUE(log.has("init.lua"));
    EXPECT_TRUE(call("from_init").isNull());
  }
  // The stream is a temporary that closes at the end of this statement, so the script is fully on
  // disk before init() reads it.
  std::ofstream(root / "lua" / "init.lua") << "function from_init() return 'here' end\n";
  EXPECT_TRUE(lua->init());
  EXPECT_EQ(call("from_init")["val"].asString(), "here");
  // init() has run twice by now, yet "lua" is listed once: a repeated start must not add the path
  // again.
  EXPECT_EQ(files->getSearchPaths(), std::vector<std::string>{"lua"});

  // The checks above are all EXPECTs, which do not leave the test, so this restore is reached even
  // when one fails. An ASSERT among them would skip it and leave later tests with the temporary
  // root.
  files->setResourceRoot(oldRoot);
  files->clearSearchPaths();
  for (const auto& p : oldPaths) files->addSearchPath(p);
  fs::remove_all(root);
}

// ---------------------------------------------------------------------------
// Binding native classes

// A small native class, bound the way the battle binds its fighters.
struct Counter {
  int value = 0;
  bool on = false;
  engine::Vec2 where;
};

// Self is checked before the argument count, so `obj.get()` is reported as a bad self, not as a
// bad argument. The pointer is used without a null test, which relies on checkSelf raising a Lua
// error for a bad handle.
int counterGet(lua_State* L) {
  Counter* self = LuaBinding::checkSelf<Counter>(L, "Counter", "get");
  // Self takes stack slot 1, so a depth of 1 means no further arguments were given.
  if (lua_gettop(L) != 1) return LuaBinding::argumentError(L, "get");
  lua_pushinteger(L, self->value);
  return 1;
}

int counterAdd(lua_State* L) {
  Counter* self = LuaBinding::checkSelf<Counter>(L, "Counter", "add");
  float amount = 0;
  if (lua_gettop(L) != 2 || !LuaBinding::toNumber(L, 2, &amount)) return LuaBinding::argumentError(L, "add");
  // The amount is cut toward zero before it is added, so 3.9 adds 3. The object changes only after
  // every argument has been checked.
  self->value += static_cast<int>(amount);
  return 0;
}

int counterSetOn(lua_State* L) {
  Counter* self = LuaBinding::checkSelf<Counter>(L, "Counter", "setOn");
  bool on = false;
  // Only a real boolean passes: nil and 1 are refused, although Lua itself would accept either as
  // a condition.
  if (lua_gettop(L) != 2 || !LuaBinding::toBoolean(L, 2, &on)) return LuaBinding::argumentError(L, "setOn");
  self->on = on;
  return 0;
}

int counterMoveTo(lua_State* L) {
  Counter* self = LuaBinding::checkSelf<Counter>(L, "Counter", "moveTo");
  engine::Vec2 p;
  if (lua_gettop(L) != 2 || !LuaBinding::toVec2(L, 2, &p)) return LuaBinding::argumentError(L, "moveTo");
  self->where = p;
  // Returns twice the stored point, so a test can tell the returned value from the argument it
  // passed in.
  LuaBinding::pushVec2(L, p * 2.0f);
  return 1;
}

constexpr LuaMethod kCounterMethods[] = {
    {"get", &counterGet},
    {"add", &counterAdd},
    {"setOn", &counterSetOn},
    {"moveTo", &counterMoveTo},
};

class LuaBindingTest : public LuaTest {
 protected:
  // The base SetUp must come first because it fills in `lua`. The class has to be registered
  // before a handle is pushed, as an unregistered class name is refused.
  void SetUp() override {
    LuaTest::SetUp();
    lua->registerClass("Counter", kCounterMethods);
  }
  // As a fixture member it is destroyed after TearDown has released the bridge, so no script
  // handle can reach it once it is gone.
  Counter counter;
};

TEST_F(LuaBindingTest, MethodsReachTheNativeObject) {
  // The value goes 0 + 2 + 3 = 5, since 3.9 counts as 3. The table point (1.5, -2) comes back as
  // 3.0,-4.0 and the Vec2 (4, 5) as 8.0,10.0. Coordinates are Lua floats and print with a decimal
  // point, while the value is an integer and prints without one.
  run(R"(
    function use(c)
      c:add(2)
      c:add(3.9)
      c:setOn(true)
      local p = c:moveTo({ x = 1.5, y = -2 })
      local q = c:moveTo(Vec2.new(4, 5))
      return c:get() .. " " .. p:getX() .. "," .. p:getY() .. " " .. q:getX() .. "," .. q:getY()
    end
    function same(a, b) return a == b end
    function kind(v) return type(v) end
  )");
  lua_pushliteral(L, "sentinel");
  const int before = lua_gettop(L);
  ASSERT_TRUE(lua->pushUsertype(&counter, "Counter"));
  EXPECT_EQ(lua->executeGlobalFunction("use", 1)["val"].asString(), "5 3.0,-4.0 8.0,10.0");
  EXPECT_EQ(counter.value, 5);
  EXPECT_TRUE(counter.on);
  EXPECT_EQ(counter.where, engine::Vec2(4, 5));

  // One object, one handle.
  lua->pushUsertype(&counter, "Counter");
  // The same address is pushed twice and must compare equal in Lua, so scripts can use == to ask
  // whether two handles mean one object.
  lua->pushUsertype(&counter, "Counter");
  EXPECT_EQ(lua->executeGlobalFunction("same", 2)["val"].asInt(), 1);
  // A null object is nil; an unbound class is nil and refused.
  lua->pushUsertype(nullptr, "Counter");
  EXPECT_EQ(lua->executeGlobalFunction("kind", 1)["val"].asString(), "nil");
  {
    LogCapture log;
    // The refused push still leaves one nil on the stack, so a caller that goes on with an
    // argument count of 1 stays balanced.
    EXPECT_FALSE(lua->pushUsertype(&counter, "Unbound"));
    EXPECT_EQ(lua->executeGlobalFunction("kind", 1)["val"].asString(), "nil");
    EXPECT_TRUE(log.has("Unbound"));
  }
  EXPECT_EQ(lua_gettop(L), before);
}

TEST_F(LuaBindingTest, WrongSelfOrArgumentsRaiseTheGeneratorMessages) {
  struct Case {
    const char* expression;
    const char* message;
  };
  // Dot calls let a case choose self freely: a number, nothing at all, a plain table or a handle
  // of another class. The argument cases show that '2' is not converted to a number, that a point
  // needs both x and y, and that a Counter handle does not pass for a point.
  const Case cases[] = {
      {"obj:get()", "no error"},
      {"obj.get(5)", "invalid 'self' in function 'get'"},
      {"obj.get()", "invalid 'self' in function 'get'"},
      {"obj.add(Vec2.new(1, 2), 1)", "invalid 'self' in function 'add'"},
      {"obj.moveTo({}, {x = 1, y = 1})", "invalid 'self' in function 'moveTo'"},
      {"obj:add('2')", "#ferror in function 'add'."},
      {"obj:add()", "#ferror in function 'add'."},
      {"obj:add(1, 2)", "#ferror in function 'add'."},
      {"obj:get(1)", "#ferror in function 'get'."},
      {"obj:setOn(nil)", "#ferror in function 'setOn'."},
      {"obj:setOn(1)", "#ferror in function 'setOn'."},
      {"obj:moveTo({x = 1})", "#ferror in function 'moveTo'."},
      {"obj:moveTo(obj)", "#ferror in function 'moveTo'."},
      {"Vec2.new(1)", "#ferror in function 'new'."},
      {"Vec2.getX(obj)", "invalid 'self' in function 'getX'"},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf(c.expression, &counter, "Counter"), c.message) << c.expression;
  // None of the refused calls touched the object. `obj:add(1, 2)` in particular must fail as a
  // whole, not add its first argument.
  EXPECT_EQ(counter.value, 0);
}

TEST_F(LuaBindingTest, ForgottenObjectsAreInvalidSelf) {
  // The handle goes into a global so that it outlives the call that delivered it, as a script
  // might keep one between calls.
  run("kept = nil; function keep(c) kept = c end; function useKept() return kept:get() end");
  lua->pushUsertype(&counter, "Counter");
  lua->executeGlobalFunction("keep", 1);
  EXPECT_EQ(call("useKept")["val"].asDouble(), 0.0);

  // The script still holds its handle, but the link to the object is cut. Using it raises the same
  // error as a wrong self, instead of reading the object.
  LuaHelper::forgetUsertype(&counter);
  LogCapture log;
  EXPECT_TRUE(call("useKept").isNull());
  EXPECT_TRUE(log.has("invalid 'self' in function 'get'"));

  // The same address pushed again (a new object there) gets a fresh, live handle.
  EXPECT_EQ(errorOf("obj:get()", &counter, "Counter"), "no error");
}

TEST_F(LuaBindingTest, RegisteringAgainAddsMethodsAndKeepsHandles) {
  // The lambda captures nothing, which is what lets it convert to the plain function pointer that
  // a method entry holds.
  static constexpr LuaMethod kExtra[] = {{"twice",
                                          [](lua_State* L) {
                                            Counter* self = LuaBinding::checkSelf<Counter>(L, "Counter", "twice");
                                            lua_pushinteger(L, self->value * 2);
                                            return 1;
                                          }}};
  counter.value = 21;
  lua->registerClass("Counter", kExtra);
  EXPECT_TRUE(LuaBinding::isClassRegistered(L, "Counter"));
  EXPECT_FALSE(LuaBinding::isClassRegistered(L, "Other"));
  run("function both(c) return c:twice() + c:get() end");
  lua->pushUsertype(&counter, "Counter");
  // `twice` from the second registration gives 42 and `get` from the first gives 21, together 63.
  // If registering again replaced the method table, `get` would be missing.
  EXPECT_EQ(lua->executeGlobalFunction("both", 1)["val"].asDouble(), 63.0);
  // A class named like an interpreter registry entry is still its own class
  // and leaves the interpreter's entry alone.
  lua->registerClass("_LOADED", kCounterMethods);
  // `get` is only looked up here, not called, because its self check asks for "Counter".
  // string.format shows that the library tables are still in place.
  run("function methodKind(o) return type(o.get) .. ' ' .. type(string.format) end");
  lua->pushUsertype(&counter, "_LOADED");
  EXPECT_EQ(lua->executeGlobalFunction("methodKind", 1)["val"].asString(), "function function");
  EXPECT_EQ(lua_gettop(L), 0);
}

// ---------------------------------------------------------------------------
// The game's rules script

class InitScriptTest : public LuaTest {
 protected:
  // Loads the script from the source tree. The empty-text check is needed because an unreadable
  // file would otherwise run as an empty script and surface later as missing functions.
  void SetUp() override {
    LuaTest::SetUp();
    const std::string text = readFile(fs::path(WF_SOURCE_DIR) / "content/lua/init.lua");
    ASSERT_FALSE(text.empty());
    ASSERT_TRUE(lua->runScript(text, "init.lua"));
  }
};

TEST_F(InitScriptTest, HitDamage) {
  struct Case {
    const char* function;
    int attack, equipAttack, air, land, level, chargeMs;
    bool isFly;
    double damage;
  };
  // Each level above the first adds a quarter: level 3 gives 30 × 1.5 = 45, level 2 gives 31 ×
  // 1.25 = 38.75. The air and land bonuses are percentages, and only one applies: 10 gives 33, 20
  // gives 36. An uncharged blast doubles the attack, and holding raises it evenly to four times at
  // 1500 ms, so 750 ms gives 90.
  const Case cases[] = {
      {"hit_damage_normal", 30, 0, 0, 0, 1, 0, false, 30},
      {"hit_damage_normal", 30, 10, 0, 0, 1, 0, false, 40},
      {"hit_damage_normal", 30, 0, 0, 0, 3, 0, false, 45},
      {"hit_damage_normal", 30, 0, 10, 20, 1, 0, true, 33},   // air bonus against a flier
      {"hit_damage_normal", 30, 0, 10, 20, 1, 0, false, 36},  // land bonus otherwise
      {"hit_damage_normal", 30, 0, 0, 0, 0, 0, false, 30},    // a level below 1 counts as 1
      {"hit_damage_normal", 0, 0, 0, 0, 1, 0, false, 1},      // the floor
      {"hit_damage_normal", -50, -5, -10, -10, 1, 0, false, 1},
      {"hit_damage_normal", 31, 0, 0, 0, 2, 0, false, 39},    // 38.75 rounds to 39
      {"damage_bullet", 30, 0, 0, 0, 1, 0, false, 30},
      {"damage_blast", 30, 0, 0, 0, 1, 0, false, 60},
      {"damage_blast", 30, 0, 0, 0, 1, 750, false, 90},
      {"damage_blast", 30, 0, 0, 0, 1, 1500, false, 120},
      {"damage_blast", 30, 0, 0, 0, 1, 60000, false, 120},    // holding longer adds nothing
      {"damage_blast", 30, 0, 0, 0, 2, 0, false, 75},
      {"damage_fire", 30, 0, 0, 0, 1, 0, false, 15},
      {"damage_frost", 30, 0, 0, 0, 1, 0, false, 24},
      {"damage_enemy_shot", 12, 0, 0, 0, 1, 0, false, 30},
      {"damage_enemy_blast", 18, 0, 0, 0, 1, 0, true, 64},
      {"damage_enemy_blast", 35, 0, 0, 0, 2, 0, false, 125},
  };
  for (const Case& c : cases) {
    // The rules take eight arguments in this order. The equipment attack is passed twice, so both
    // of its places hold the same value in every case.
    const Json::Value r =
        call(c.function, {c.attack, c.equipAttack, c.equipAttack, c.air, c.land, c.level, c.chargeMs, c.isFly});
    EXPECT_DOUBLE_EQ(r["val"].asDouble(), c.damage)
        << c.function << " attack " << c.attack << " level " << c.level << " charge " << c.chargeMs;
  }
}

TEST_F(InitScriptTest, SuperSkillAndStageBonus) {
  // 20 + 1.5 × 30 gives 65. An attack of 0 leaves the 20, and a negative attack counts as 0
  // instead of lowering the result.
  EXPECT_DOUBLE_EQ(call("superskill_damage", {30})["val"].asDouble(), 65);
  EXPECT_DOUBLE_EQ(call("superskill_damage", {0})["val"].asDouble(), 20);
  EXPECT_DOUBLE_EQ(call("superskill_damage", {-100})["val"].asDouble(), 20);

  struct Case {
    const char* function;
    int sn;
    int money;
  };
  // A stage number with no bonus of its own, such as 99999, gets the same 200 as the default rule.
  const Case cases[] = {
      {"scene_finish_default", 30045, 200}, {"stage_finish_bonus", 30045, 300}, {"stage_finish_bonus", 30035, 450},
      {"stage_finish_bonus", 99999, 200},   {"scene_finish_none", 30045, 0},
  };
  for (const Case& c : cases) {
    const Json::Value r = call(c.function, {c.sn});
    // A missing member would read as 0 and let scene_finish_none pass by accident, so the test
    // first demands that an int is really there.
    ASSERT_TRUE(r["val"]["money"].isInt()) << c.function;
    EXPECT_EQ(r["val"]["money"].asInt(), c.money) << c.function << " " << c.sn;
  }
}

// Every "LuaScript" and "sceneFinishScript" in the records, at any depth.
void collectScriptNames(const Json::Value& v, std::set<std::string>* names) {
  // Looking up a member by name is valid only on an object, hence the guard. A missing key reads
  // as null, and empty strings are skipped because they name no function.
  if (v.isObject()) {
    for (const char* key : {"LuaScript", "sceneFinishScript"})
      if (v[key].isString() && !v[key].asString().empty()) names->insert(v[key].asString());
  }
  if (v.isObject() || v.isArray())
    for (const auto& child : v) collectScriptNames(child, names);
}

TEST_F(InitScriptTest, DefinesEveryFunctionTheDataNames) {
  // These three must exist whether or not a record mentions them.
  std::set<std::string> names = {"scene_finish_default", "hit_damage_normal", "superskill_damage"};
  Json::CharReaderBuilder builder;  // the records carry comments
  // Every entry of the folder is parsed, so anything placed there that is not readable JSON fails
  // the test.
  for (const auto& entry : fs::directory_iterator(fs::path(WF_SOURCE_DIR) / "content/data")) {
    std::ifstream in(entry.path());
    Json::Value records;
    std::string errors;
    ASSERT_TRUE(Json::parseFromStream(builder, in, &records, &errors)) << entry.path() << ": " << errors;
    collectScriptNames(records, &names);
  }
  // The set started with three names, so more than three proves that the scan found some in the
  // records.
  EXPECT_GT(names.size(), 3u);
  run("function kind(name) return type(_G[name]) end");
  for (const auto& name : names) EXPECT_EQ(call("kind", {name.c_str()})["val"].asString(), "function") << name;
}

}  // namespace
