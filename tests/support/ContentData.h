// ContentData: reads one file of the hand-written design records
// (content/data/*.json, comments allowed) for tests that check the content
// against the built resources.
#pragma once

#include <gtest/gtest.h>
#include <json/json.h>

#include <fstream>
#include <string>

inline Json::Value readContentData(const std::string& file) {
  std::ifstream in(std::string(WF_SOURCE_DIR) + "/content/data/" + file);
  Json::CharReaderBuilder builder;
  Json::Value root;
  std::string errors;
  EXPECT_TRUE(in && Json::parseFromStream(builder, in, &root, &errors)) << file << ": " << errors;
  return root;
}
