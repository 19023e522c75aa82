# Flags shared by every target of the project.
#
# -ffp-contract=off: a fused multiply-add rounds once where the formulas round
# twice; the engine's digits depend on every intermediate rounding.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra -Wpedantic -Wconversion -Wno-sign-conversion
                      -Wshadow -Werror -ffp-contract=off -fno-fast-math)
elseif(MSVC)
  add_compile_options(/W4 /WX /fp:precise /utf-8)
endif()

if(TENKOVA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

if(TENKOVA_FUZZ)
  # The libraries carry the fuzzer's coverage hooks and both sanitizers; the
  # fuzz targets themselves link the fuzzer's main (fuzz/CMakeLists.txt).
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TENKOVA_FUZZ needs clang (CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()

if(MINGW)
  # A static runtime keeps wine (and a surveyor's machine) from looking for
  # MinGW's DLLs; -municode gives wmain wide-character arguments.
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()
