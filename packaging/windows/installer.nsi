; The Windows installer: the deployed programs to Program Files, a Start-menu entry for each
; program (started through mtbe-launch.exe in the user's data folder), and an uninstaller
; that removes exactly the installed files and leaves the operators' data alone.
; makensis -DVERSION=1.0 -DDEPLOY=folder -DICON=emblem.ico -DFILES=installed-files.nsh
;          -DOUTFILE=setup.exe installer.nsi   (packaging/windows/make-installer writes FILES and calls this)

; A 32-bit installer needs 32-bit wine to be tested here and would fail while exiting 0.
Target amd64-unicode
Unicode true
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "x64.nsh"

!define PRODUCT "MTBE Calculator"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\MTBECalculator"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
BrandingText "${PRODUCT} ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey "CompanyName" "Voskrel"
VIAddVersionKey "LegalCopyright" "Voskrel"

; Program Files and the Start menu of every user; each user's data folder is made by the
; launcher at the first start.
Function .onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  File /r "${DEPLOY}\*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\MTBE Calculator.lnk" "$INSTDIR\mtbe-launch.exe" "mtbe-calculator" \
    "$INSTDIR\mtbe-calculator.exe" 0 SW_SHOWNORMAL "" "Calculates the MTBE content of the tanks after a delivery"
  CreateShortcut "$SMPROGRAMS\MTBE Delivery History.lnk" "$INSTDIR\mtbe-launch.exe" "mtbe-history" \
    "$INSTDIR\mtbe-history.exe" 0 SW_SHOWNORMAL "" "Shows the deliveries the calculator saved"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Voskrel"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\mtbe-calculator.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\MTBE Calculator.lnk"
  Delete "$SMPROGRAMS\MTBE Delivery History.lnk"
  !include "${FILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
