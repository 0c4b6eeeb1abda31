// assetgen: draws and synthesises the game's generated art and sound into a
// resource root. Exit codes: 0 done, 1 a recipe or a write failed (reason on
// stderr), 2 bad arguments.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "assetgen/gen/Generator.h"
#include "assetgen/gen/OutputTree.h"
#include "assetgen/gen/Preview.h"
#include "assetgen/recipes/Recipes.h"

namespace {

constexpr const char* kUsage =
    "usage: assetgen OUTDIR   write every generated asset below OUTDIR\n"
    "       assetgen --list   print the recipes and the files they make\n"
    "       assetgen --preview DIR\n"
    "                         as OUTDIR, plus every sheet frame as its own PNG\n"
    "                         under DIR/frames/ (for looking at the art)\n";

// Each recipe on its own line, then the sheet frames and files it makes.
int listRecipes() {
  const assetgen::Registry registry = assetgen::makeRecipeRegistry();
  for (const assetgen::Recipe& recipe : registry.recipes()) {
    const assetgen::AssetSet assets = assetgen::generate(registry, {recipe.name});
    std::printf("%s\n", recipe.name.c_str());
    for (const auto& [sheet, frames] : assets.packedFrames())
      for (const assetgen::AtlasFrame& f : frames)
        std::printf("  %s.plist: %s (%dx%d)\n", sheet.c_str(), f.name.c_str(), f.width, f.height);
    for (const auto& file : assets.files()) {
      const std::string& path = file.first;
      const std::string sheet = path.substr(0, path.rfind('.'));
      if (!assets.packedFrames().count(sheet)) std::printf("  %s\n", path.c_str());
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const bool list = argc == 2 && std::strcmp(argv[1], "--list") == 0;
  const bool preview = argc == 3 && std::strcmp(argv[1], "--preview") == 0 && argv[2][0] != '\0';
  const bool write = argc == 2 && argv[1][0] != '\0' && argv[1][0] != '-';
  if (!list && !preview && !write) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  int status = 0;
  try {
    if (list) {
      status = listRecipes();
    } else {
      const char* outDir = preview ? argv[2] : argv[1];
      const assetgen::AssetSet assets = assetgen::generate(assetgen::makeRecipeRegistry(), {}, preview);
      assetgen::FileMap files = assets.files();
      if (preview) files.merge(assetgen::previewFrames(assets));
      const assetgen::WriteSummary summary = assetgen::writeOutputTree(outDir, files);
      std::fprintf(stderr, "assetgen: %zu files in %s (%d written, %d unchanged, %d stale removed)\n",
                   files.size(), outDir, summary.written, summary.unchanged, summary.removed);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assetgen: %s\n", e.what());
    status = 1;
  }
  // Frees cairo's and fontconfig's caches, so the leak checker sees a clean exit.
  cairo_debug_reset_static_data();
  FcFini();
  return status;
}
