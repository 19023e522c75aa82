#pragma once
// A one-line progress display of a run's file and line bars on a terminal,
// redrawn in place with a carriage return. It draws only when what it shows
// has changed visibly, so a file of many lines costs few writes.

#include <cstdint>
#include <cstdio>
#include <string>

namespace tenkova::cli {

class ProgressBar {
 public:
  explicit ProgressBar(std::FILE* terminal) : terminal_(terminal) {}

  void SetFiles(std::int32_t minimum, std::int32_t maximum, std::int32_t value);
  void ShowFiles(bool visible);
  void SetLines(std::int32_t minimum, std::int32_t maximum, std::int32_t value);
  void ShowLines(bool visible);

  // Removes the drawn line, so that other text can be printed; the next
  // change draws it again.
  void Clear();

 private:
  struct Bar {
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t value = 0;
    bool visible = false;
  };
  void Draw();
  std::string Render() const;

  std::FILE* terminal_;
  Bar files_;
  Bar lines_;
  std::string drawn_;  // the line as last drawn; empty when nothing is shown
};

}  // namespace tenkova::cli
