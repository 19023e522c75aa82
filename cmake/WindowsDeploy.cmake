# What a Windows build of the window needs beside its program file, and how
# it is installed: one flat folder (Program Files\Tenkova, or the zip) with
#
#   tenkova.exe, tenkova-cli.exe, tenkova-manual.html
#   Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll
#   libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll (Qt's DLLs
#     import them; the programs themselves link the runtime statically)
#   platforms\qwindows.dll, styles\qwindowsvistastyle.dll
#   translations\qtbase_ja.qm
#
# The window restricts Qt's plugin folders to its own folder (app/WindowsStart),
# so the plugins sit in subfolders of it, as Qt's own deployment tool puts them.
# The translation is placed and installed by app/CMakeLists.txt, which finds it
# for every platform.

# The compiler's runtime DLLs, from the compiler's own folders.
function(tenkova_mingw_runtime_dlls out)
  set(dlls "")
  foreach(name libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
      message(FATAL_ERROR "${name} not found beside ${CMAKE_CXX_COMPILER}")
    endif()
    get_filename_component(path "${path}" REALPATH)
    list(APPEND dlls "${path}")
  endforeach()
  set(${out} "${dlls}" PARENT_SCOPE)
endfunction()

# Copies the DLLs and plugins that a program linking Qt needs into the folder
# of that program in the build tree, before it is linked, so that it runs
# there under wine (and so that GoogleTest can list a test program's tests at
# build time). EXTRA names further Qt targets (Qt6::Test for the tests).
function(tenkova_copy_qt_runtime target)
  cmake_parse_arguments(ARG "" "" "EXTRA" ${ARGN})
  tenkova_mingw_runtime_dlls(runtime)
  set(dest $<TARGET_FILE_DIR:${target}>)
  set(dlls $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>)
  foreach(extra IN LISTS ARG_EXTRA)
    list(APPEND dlls $<TARGET_FILE:${extra}>)
  endforeach()
  add_custom_command(TARGET ${target} PRE_LINK
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dest}/platforms ${dest}/styles
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dlls} ${runtime} ${dest}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
            $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> $<TARGET_FILE:Qt6::QOffscreenIntegrationPlugin>
            ${dest}/platforms
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> ${dest}/styles
    VERBATIM)
endfunction()

# The install rules of the Windows folder (cmake --install BUILD --prefix DIR).
function(tenkova_install_qt_runtime)
  tenkova_mingw_runtime_dlls(runtime)
  install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets> ${runtime}
          DESTINATION .)
  install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
  install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)
endfunction()
