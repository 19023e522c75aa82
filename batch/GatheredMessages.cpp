/*
 * Collects messages during a run and turns them into one summary text, caption and icon.
 * ShowMessage only queues a message in pending_; the next OnRecord gives the queue its place
 * (file, line, point name) and counts it by kind in kinds_. Text, Caption and Icon read both
 * lists, so messages that no record followed are included.
 */
#include "batch/GatheredMessages.h"

#include "common/Cp932Text.h"
#include "common/Platform.h"

namespace tenkova {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::string_view kHeading = "変換中に次のﾒｯｾｰｼﾞがありました (同じ種類のﾒｯｾｰｼﾞはまとめて数えています)";

}  // namespace

std::string MessageKind(std::string_view text) {
  std::string kind;
  std::size_t i = 0;
  while (i < text.size()) {
    // A sign counts as part of a number only directly before a digit, so "-12.5 m" gives "… m"
    // while the hyphen in "P-A" stays.
    const bool signedNumber = (text[i] == '-' || text[i] == '+') && i + 1 < text.size() && IsDigit(text[i + 1]);
    if (!IsDigit(text[i]) && !signedNumber) {
      kind += text[i++];
      continue;
    }
    ++i;
    while (i < text.size() && (IsDigit(text[i]) || text[i] == '.')) ++i;
    kind += "…";
  }
  return kind;
}

std::string GroupedCount(std::int64_t count) {
  const std::string digits = std::to_string(count < 0 ? -count : count);
  std::string text = count < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: in 1234567 before i
    // = 1 (six left) and i = 4 (three left).
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

void GatheredMessages::ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon) {
  pending_.push_back(Message{std::string(caption), std::string(text), icon});
}

void GatheredMessages::OnRecord(const RecordEvent& event) {
  // The record is numbered even when nothing is pending, which gives every record its own number
  // for the comparison with lastRecord.
  const std::int64_t record = records_++;
  if (pending_.empty()) return;
  std::string place = PathToUtf8(event.file.filename()) + " " + std::to_string(event.lineNumber) + " 行目";
  const std::string name = Cp932ToUtf8(event.pointName);
  if (!name.empty()) place += " " + name;
  for (const Message& message : pending_) Add(kinds_, message, record, place);
  pending_.clear();
}

GatheredMessages::Kind& GatheredMessages::KindOf(std::vector<Kind>& kinds, const Message& message) {
  std::string key = MessageKind(message.text);
  for (Kind& kind : kinds) {
    if (kind.key == key && kind.caption == message.caption) return kind;
  }
  // lastRecord starts at -1 because 0 is the number of the first record, whose message would
  // otherwise pass for a repeat.
  kinds.push_back(Kind{std::move(key), message.caption, message.icon, 0, -1, {}});
  return kinds.back();
}

void GatheredMessages::Add(std::vector<Kind>& kinds, const Message& message, std::int64_t record,
                           const std::string& place) const {
  Kind& kind = KindOf(kinds, message);
  // Two messages of one kind for the same record count as one point. Messages without a record
  // (-1) are each counted.
  if (record >= 0 && record == kind.lastRecord) return;
  kind.lastRecord = record;
  ++kind.points;
  if (kind.examples.size() < examples_) kind.examples.push_back(Example{place, message.text});
}

std::string GatheredMessages::Text() const {
  // Messages after the last record have no point to name.
  std::vector<Kind> kinds = kinds_;
  for (const Message& message : pending_) Add(kinds, message, -1, "");
  if (kinds.empty()) return {};
  std::string text(kHeading);
  for (const Kind& kind : kinds) {
    text += "\n\n";
    text += kind.key;
    text += " (" + kind.caption + "): " + GroupedCount(kind.points) + " 点";
    for (const Example& example : kind.examples) {
      text += "\n  ";
      if (!example.place.empty()) text += example.place + ": ";
      text += example.text;
    }
    // With 8 points and 5 examples shown, the closing line speaks of 3 more.
    const std::int64_t more = kind.points - static_cast<std::int64_t>(kind.examples.size());
    if (more > 0) text += "\n  ほか " + GroupedCount(more) + " 点";
  }
  return text;
}

std::string GatheredMessages::Caption() const {
  std::string caption;
  const auto take = [&caption](const std::string& c) {
    if (caption.empty()) {
      caption = c;
    } else if (caption != c) {
      // Once two captions differ the title stands, and no later caption can displace it.
      caption = std::string(kProgramTitle);
    }
  };
  for (const Kind& kind : kinds_) take(kind.caption);
  for (const Message& message : pending_) take(message.caption);
  return caption.empty() ? std::string(kProgramTitle) : caption;
}

MessageIcon GatheredMessages::Icon() const {
  for (const Kind& kind : kinds_) {
    if (kind.icon == MessageIcon::Exclamation) return MessageIcon::Exclamation;
  }
  for (const Message& message : pending_) {
    if (message.icon == MessageIcon::Exclamation) return MessageIcon::Exclamation;
  }
  return MessageIcon::None;
}

}  // namespace tenkova
