; Tenkova's installer for 64-bit Windows, made with Debian's makensis by
; scripts/windows-package:
;
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.4 -DVERSION_TEXT=1.04 \
;            -DSIZE_KB=<size> -DFILES=<files.nsh> -DOUTFILE=<setup.exe> installer.nsi
;
; FILES lists the folder that `cmake --install` made (tenkova.exe,
; tenkova-cli.exe, the Qt DLLs and plugins, the runtime DLLs, the manual, the
; translation), one File line per file for the install and one Delete line
; per file for the uninstall, so that the uninstaller removes exactly what was
; installed and never a folder's other contents.
;
; Silent use: setup.exe /S [/D=C:\Path\Without\Quotes] (the /D= last),
;             uninstall.exe /S
;
; DLLs: the stub of NSIS 3 restricts its own DLL search to System32 before it
; loads anything (SetDefaultDllDirectories) and loads the system DLLs it
; needs by their full path, so DLLs lying beside setup.exe (the Downloads
; folder) are not loaded. This script uses no plugin DLLs at all.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
ManifestSupportedOS all
RequestExecutionLevel admin

!define PRODUCT "Tenkova"
!define PUBLISHER "morvane"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tenkova"
!define MANUAL_LINK "Tenkova マニュアル.lnk"

Name "${PRODUCT} ${VERSION_TEXT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tenkova"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION_TEXT}"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1041 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1041 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1041 "FileDescription" "${PRODUCT} セットアップ"
VIAddVersionKey /LANG=1041 "FileVersion" "${VERSION_TEXT}"
VIAddVersionKey /LANG=1041 "ProductVersion" "${VERSION_TEXT}"
VIAddVersionKey /LANG=1041 "LegalCopyright" "${PUBLISHER}"

!include "MUI2.nsh"
!define MUI_ICON "${__FILEDIR__}\tenkova.ico"
!define MUI_UNICON "${__FILEDIR__}\tenkova.ico"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Tenkova"
  SetOutPath "$INSTDIR"
  !define INSTALL_FILES
  !include "${FILES}"
  !undef INSTALL_FILES
  WriteUninstaller "$INSTDIR\uninstall.exe"

  SetOutPath "$INSTDIR"
  CreateDirectory "$SMPROGRAMS\Tenkova"
  CreateShortcut "$SMPROGRAMS\Tenkova\Tenkova.lnk" "$INSTDIR\tenkova.exe" "" "$INSTDIR\tenkova.exe" 0
  CreateShortcut "$SMPROGRAMS\Tenkova\${MANUAL_LINK}" "$INSTDIR\tenkova-manual.html"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION_TEXT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION_TEXT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tenkova.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
  ; Only what the installer put there; a folder is removed only when empty.
  !define UNINSTALL_FILES
  !include "${FILES}"
  !undef UNINSTALL_FILES
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\Tenkova\Tenkova.lnk"
  Delete "$SMPROGRAMS\Tenkova\${MANUAL_LINK}"
  RMDir "$SMPROGRAMS\Tenkova"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
