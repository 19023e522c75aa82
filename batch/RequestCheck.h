#pragma once
// The run request check, in its fixed order, on plain values gathered from
// the window (or the command line). The first problem is shown and refuses
// the request; more than four decimals asks for confirmation.
// Storing the settings, loading the parameter file and setting the zone are
// the caller's, after acceptance.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "batch/ConversionRequest.h"

namespace tenkova {

struct RequestInput {
  std::optional<Target> target;  // none when neither target option is selected
  std::filesystem::path parameterPath;
  // False for a run without the TKY2JGD step (the command line's correction
  // grids alone, for input on JGD2000): no parameter file is checked.
  bool parameterFileNeeded = true;
  int zonePosition = 0;  // list position of the zone: 0 none, 1-19, -1 typed text
  std::string digitsText = " 4";
  std::filesystem::path simaPath;
  std::filesystem::path folderPath;
  Direction direction = Direction::TokyoToJgd;
  bool deleteBackup = false;
};

class RequestPrompt {
 public:
  virtual ~RequestPrompt() = default;
  virtual void ShowMessage(std::string_view text) = 0;  // OK, no icon, "Tenkova"
  virtual bool Confirm(std::string_view text) = 0;      // OK / Cancel; true for OK
};

// The messages of the check, in its order.
namespace request_text {
inline constexpr std::string_view kNoTarget = "変換対象のﾌｧｲﾙかﾌｫﾙﾀﾞを指示してください";
inline constexpr std::string_view kNoParameterFile = "ﾊﾟﾗﾒｰﾀﾌｧｲﾙが見つかりません";
inline constexpr std::string_view kNoZone = "座標系を選択してください";
inline constexpr std::string_view kBadDigits = "小数点以下の桁数が不正です";
inline constexpr std::string_view kManyDigits =
    "国土地理院技術資料では、小数以下 4 桁までしか保証されていません\r\n"
    "表記桁数のみ指定桁に合わせます。よろしいですか？";
inline constexpr std::string_view kNoSimaFile = "変換対象の SIMA ﾌｧｲﾙが見つかりません";
inline constexpr std::string_view kNoFolder = "変換対象の SIMA ﾌｧｲﾙが格納されているﾌｫﾙﾀﾞを指示してください";
}  // namespace request_text

// True when a file of that path exists (its length can be read); false for
// an empty path. Never reports an error.
bool FileExist(const std::filesystem::path& path);

// The check in its fixed order (the target, the parameter file, the zone,
// the decimals and their confirmation, the SIMA file or folder) and the
// filling of the request; nullopt when refused (the message has been shown,
// or the confirmation was cancelled).
std::optional<ConversionRequest> CheckRequest(const RequestInput& input, RequestPrompt& prompt);

}  // namespace tenkova
