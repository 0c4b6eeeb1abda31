// Entry point of the game binary.
#include "app/AppDelegate.h"

int main(int argc, char** argv) {
  AppDelegate app;
  return engine::Application::run(argc, argv, AppDelegate::identity(), app);
}
