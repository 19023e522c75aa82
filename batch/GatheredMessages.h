#pragma once
// The engine's messages of a run (points outside the territory, the
// footpoint latitude that does not converge), gathered while the run lasts
// and shown once at its end, instead of one modal box per point.
//
// Messages of one kind are counted together: their texts differ only in the
// numbers they quote (the angle of each point), so a text's kind is the text
// with every number in it replaced by "…". For each kind the summary gives
// the number of points and the first few with file, line and point name.
//
// The engine raises a point's messages while the record rewrite converts it,
// before that record reaches the observers; so the messages that came in
// since the last record belong to the next one. Filled on the run's thread;
// read once the run is over.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "batch/RunConversion.h"
#include "common/MessageSink.h"

namespace tenkova {

class GatheredMessages final : public MessageSink, public RecordObserver {
 public:
  // examples: how many points of each kind the summary names.
  explicit GatheredMessages(std::size_t examples = 5) : examples_(examples) {}

  void ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon) override;
  void OnRecord(const RecordEvent& event) override;

  bool Empty() const { return kinds_.empty() && pending_.empty(); }

  // The summary (UTF-8), one kind after another in the order they first
  // came; empty when nothing was gathered.
  std::string Text() const;
  // The caption every gathered message had, else the program's title.
  std::string Caption() const;
  // The exclamation icon when any gathered message had it.
  MessageIcon Icon() const;

 private:
  struct Message {
    std::string caption;
    std::string text;
    MessageIcon icon;
  };
  struct Example {
    std::string place;  // "a.sim 12 行目 P-1" (empty when no record followed)
    std::string text;
  };
  struct Kind {
    std::string key;      // the text with its numbers replaced
    std::string caption;
    MessageIcon icon;
    std::int64_t points = 0;
    std::int64_t lastRecord = -1;  // so that one point counts once
    std::vector<Example> examples;
  };

  static Kind& KindOf(std::vector<Kind>& kinds, const Message& message);
  void Add(std::vector<Kind>& kinds, const Message& message, std::int64_t record, const std::string& place) const;

  std::size_t examples_;
  std::vector<Message> pending_;  // since the last record
  std::vector<Kind> kinds_;
  std::int64_t records_ = 0;
};

// The kind of a message: every run of digits (with a sign or a decimal
// point belonging to it) replaced by "…".
std::string MessageKind(std::string_view text);

// A count with its thousands grouped: 1132 gives "1,132".
std::string GroupedCount(std::int64_t count);

}  // namespace tenkova
