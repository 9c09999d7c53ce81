// Saved files that hold no readable record: every start must go on with the defaults and
// keep the file's content aside, byte for byte.
//
// HALVANE_HUGE_FILE_MB sets the size of the huge files (a little over the record limit in
// CI; 100 by hand).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "core/persister_set.h"
#include "platform/files.h"
#include "platform/json_fields.h"
#include "platform/log.h"
#include "reliability/saved_file_kinds.h"
#include "support/temp_folder.h"

using namespace Reliability;
using Halvane::Serialization::JsonDataSerializer;
using Halvane::Serialization::PersisterSet;
using Platform::LogCapture;
using Platform::LogLevel;
namespace Files = Platform::Files;
using Json = nlohmann::ordered_json;

namespace {

std::size_t HugeFileBytes() {
  const char* text = std::getenv("HALVANE_HUGE_FILE_MB");
  const long megabytes = text != nullptr ? std::atol(text) : 0;
  return megabytes > 0 ? static_cast<std::size_t>(megabytes) << 20
                       : Platform::kMaxRecordTextBytes + (1u << 20);
}

// Plain writes: the content must reach the file exactly as given, whatever it is.
void WriteRaw(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

std::string Nested(std::size_t levels, const std::string& open, const std::string& inner,
                   const std::string& close) {
  std::string text;
  text.reserve(levels * (open.size() + close.size()) + inner.size());
  for (std::size_t i = 0; i < levels; ++i) text += open;
  text += inner;
  for (std::size_t i = 0; i < levels; ++i) text += close;
  return text;
}

// Each member of a record's JSON, anywhere in it, replaced in turn by each value of another
// JSON kind than it has. A float member takes integers and null (its form of "no value"),
// and members that records write as null are never read, so those are left out.
std::vector<std::string> WrongTypeTexts(const std::string& saved) {
  const std::vector<Json> replacements{true,           7,      1.5, "text", Json::array(),
                                       Json::object(), nullptr};
  const auto accepts = [](const Json& original, const Json& value) {
    if (original.is_number_float()) return value.is_number() || value.is_null();
    if (original.is_number_integer()) return value.is_number_integer();
    return original.type() == value.type();
  };
  Json document = Json::parse(saved);
  std::vector<std::string> texts;
  std::function<void(Json&)> visit = [&](Json& node) {
    for (auto& member : node) {
      if (member.is_null()) continue;
      const Json original = member;
      for (const Json& value : replacements) {
        if (accepts(original, value)) continue;
        member = value;
        texts.push_back(document.dump());
      }
      member = original;
      if (member.is_structured()) visit(member);
    }
  };
  visit(document);
  return texts;
}

template <class P>
class BadSavedFile : public ::testing::Test {
 protected:
  using RecordType = typename P::Record;

  void SetUp() override { Files::SetPersistentDataPath(m_folder.Path()); }

  std::string Path() const { return P().GetPath(); }

  // Starts with `content` in the file: the start goes on with the defaults, saves them, and
  // keeps the content as the damaged copy; the next start reads the defaults without a word.
  void ExpectKeptAsideAtStart(const std::string& content, const std::string& label) {
    SCOPED_TRACE(label);
    const std::string path = Path();
    const std::string aside = JsonDataSerializer::DamagedPath(path);
    WriteRaw(path, content);
    {
      LogCapture log;
      P persister;
      PersisterSet set;
      set.InitPersisters({&persister});
      EXPECT_EQ(TextOf(SavedFile<P>::Loaded(persister)), TextOf(RecordType{}));
      EXPECT_EQ(log.Count(LogLevel::Error, "unreadable data file " + path + " kept as " + aside),
                1u);
    }
    EXPECT_EQ(Files::ReadText(path), TextOf(RecordType{}));
    const auto kept = Files::ReadText(aside);
    ASSERT_TRUE(kept.has_value());
    EXPECT_TRUE(*kept == content) << "the damaged copy differs (" << kept->size() << " bytes)";
    {
      LogCapture log;
      P persister;
      PersisterSet set;
      set.InitPersisters({&persister});
      EXPECT_EQ(TextOf(SavedFile<P>::Loaded(persister)), TextOf(RecordType{}));
      EXPECT_EQ(log.CountAt(LogLevel::Error), 0u);
    }
    Files::Delete(aside);
  }

  TestSupport::TempFolder m_folder;
};

TYPED_TEST_SUITE(BadSavedFile, SavedFileKinds);

}  // namespace

TYPED_TEST(BadSavedFile, EmptyCutShortOrNotARecord) {
  using Record = typename TestFixture::RecordType;
  const std::string saved = TextOf(Filled<Record>(7));
  this->ExpectKeptAsideAtStart("", "empty");
  // Cut anywhere: a compact record is an object, so no proper beginning of it is JSON.
  for (std::size_t cut = 1; cut < saved.size(); cut += 1 + saved.size() / 23) {
    this->ExpectKeptAsideAtStart(saved.substr(0, cut), "cut at " + std::to_string(cut));
  }
  this->ExpectKeptAsideAtStart(saved.substr(0, saved.size() - 1), "last byte missing");
  for (const char* other :
       {"null", "[]", "42", "\"text\"", "{}{}", "{} x", "\xEF\xBB\xBF", "{\"a\":1,}"}) {
    this->ExpectKeptAsideAtStart(other, other);
  }
  this->ExpectKeptAsideAtStart(saved + std::string(1, '\0'), "a NUL after the record");
}

TYPED_TEST(BadSavedFile, BinaryNoise) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> byte(0, 255);
  for (const std::size_t size : {1u, 16u, 4096u}) {
    std::string noise;
    for (std::size_t i = 0; i < size; ++i) noise += static_cast<char>(byte(random));
    this->ExpectKeptAsideAtStart(noise, std::to_string(size) + " random bytes");
  }
  this->ExpectKeptAsideAtStart(std::string(512, '\0'),
                               "zeros, as a file whose blocks never reached the disk");
}

// The parser keeps its own stack, so depth does not overflow ours; the bound keeps memory in
// proportion.
TYPED_TEST(BadSavedFile, DeeplyNested) {
  const std::size_t levels = 100000;
  this->ExpectKeptAsideAtStart(Nested(levels, "[", "", "]"), "arrays");
  this->ExpectKeptAsideAtStart(Nested(levels, "{\"a\":", "1", "}"), "objects");
  this->ExpectKeptAsideAtStart(Nested(levels, "[", "", ""), "arrays never closed");
  // Deep inside the first member of the record: a member of any kind is then damaged.
  const std::string saved = TextOf(typename TestFixture::RecordType{});
  const std::string firstMember = saved.substr(0, saved.find(':') + 1);
  this->ExpectKeptAsideAtStart(firstMember + Nested(levels, "[", "", "]") + "}", "in a member");
  this->ExpectKeptAsideAtStart(firstMember + Nested(Platform::kMaxRecordDepth, "[", "", "]") + "}",
                               "just past the bound");
}

TYPED_TEST(BadSavedFile, Huge) {
  const std::size_t size = HugeFileBytes();
  this->ExpectKeptAsideAtStart(std::string(size, '['), "brackets");
  // A record of the right shape that is only too long: a string member padded out.
  using Record = typename TestFixture::RecordType;
  const std::string saved = TextOf(Record{});
  const std::string padded = "{\"m_padding\":\"" + std::string(size, 'x') + "\"," + saved.substr(1);
  this->ExpectKeptAsideAtStart(padded, "a padded record");
}

TYPED_TEST(BadSavedFile, AWrongTypeInAnyMember) {
  using Record = typename TestFixture::RecordType;
  const std::vector<std::string> texts = WrongTypeTexts(TextOf(Filled<Record>(5)));
  ASSERT_FALSE(texts.empty());
  JsonDataSerializer serializer;
  const std::string path = this->Path();
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    WriteRaw(path, text);
    LogCapture log;
    EXPECT_EQ(serializer.Load<Record>(path), std::nullopt);
    EXPECT_EQ(Files::ReadText(JsonDataSerializer::DamagedPath(path)), text);
    EXPECT_FALSE(Files::FileExists(path));
    Files::Delete(JsonDataSerializer::DamagedPath(path));
  }
  // The whole start path once, with the last of them.
  this->ExpectKeptAsideAtStart(texts.back(), "at start");
}

// The bounds refuse only what no record comes near: a record right at them still loads.
TEST(SavedRecordBounds, ARecordRightAtTheBoundsLoads) {
  Fuzz::Nested record;
  record.m_words = {std::string(1000, 'w')};
  std::string text = TextOf(record);
  const std::size_t fill = Platform::kMaxRecordTextBytes - text.size();
  record.m_words = {std::string(1000 + fill, 'w')};
  text = TextOf(record);
  ASSERT_EQ(text.size(), Platform::kMaxRecordTextBytes);
  Fuzz::Nested loaded;
  EXPECT_TRUE(Platform::FromJsonText(text, loaded));
  EXPECT_EQ(loaded.m_words, record.m_words);
  EXPECT_FALSE(Platform::FromJsonText(text + " ", loaded));

  Fuzz::Nested deep;
  const std::string atBound =
      "{\"m_unused\":" + Nested(Platform::kMaxRecordDepth - 1, "[", "", "]") + "}";
  EXPECT_TRUE(Platform::FromJsonText(atBound, deep));
  // Brackets inside strings are text, not depth.
  EXPECT_TRUE(
      Platform::FromJsonText("{\"m_words\":[\"" + std::string(1000, '[') + "\\\"{\"]}", deep));
  EXPECT_EQ(deep.m_words, std::vector<std::string>{std::string(1000, '[') + "\"{"});
}
