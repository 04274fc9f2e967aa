; The Windows installer: both programs, the README and the copyright notice in Program Files,
; a Start-menu entry for the window and an entry in the installed programs, for every user of
; the machine. One installer for 32-bit and 64-bit Windows: it installs the programs that match
; the system. It asks only for the folder; /S installs silently, and so does the uninstaller.
;
; makensis -DVERSION=1.02 -DWIN64=DIR -DWIN32=DIR -DDOCS=DIR -DOUTFILE=FILE trelvik.nsi
; where each program folder holds trelvik.exe and trelvik-cli.exe, DOCS README.txt and
; COPYRIGHT.txt (scripts/make-windows-installer).

Unicode true
SetCompressor /SOLID lzma
!include "LogicLib.nsh"
!include "x64.nsh"
!include "FileFunc.nsh"

!define PRODUCT "Trelvik"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel admin
; The default folder is set in .onInit: 64-bit Windows keeps 64-bit programs elsewhere.
InstallDir ""
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "2026 Trelvik developers"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The 64-bit programs and registry on 64-bit Windows, the 32-bit ones elsewhere.
!macro UseTheSystemsView
    ${If} ${RunningX64}
        SetRegView 64
    ${EndIf}
!macroend

Function .onInit
    SetShellVarContext all
    !insertmacro UseTheSystemsView
    ; A folder chosen at an earlier install, which InstallDirRegKey read, is kept.
    ${If} $INSTDIR == ""
        ${If} ${RunningX64}
            StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
        ${Else}
            StrCpy $INSTDIR "$PROGRAMFILES\${PRODUCT}"
        ${EndIf}
    ${EndIf}
FunctionEnd

Section "Trelvik"
    SetOutPath "$INSTDIR"
    ${If} ${RunningX64}
        File "${WIN64}\trelvik.exe"
        File "${WIN64}\trelvik-cli.exe"
    ${Else}
        File "${WIN32}\trelvik.exe"
        File "${WIN32}\trelvik-cli.exe"
    ${EndIf}
    File "${DOCS}\README.txt"
    File "${DOCS}\COPYRIGHT.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\trelvik.exe" "" \
        "$INSTDIR\trelvik.exe" 0 SW_SHOWNORMAL "" "Download the track log of a GPS data logger"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\trelvik.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ; In KB, as the list of programs shows it: of the programs installed, not of both kinds.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
    SetShellVarContext all
    !insertmacro UseTheSystemsView
FunctionEnd

; Only what the installer put there: a folder that holds the user's own files stays.
Section "Uninstall"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$INSTDIR\trelvik.exe"
    Delete "$INSTDIR\trelvik-cli.exe"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\COPYRIGHT.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ; This uninstaller runs from a copy of itself in a folder of its own in the temporary
    ; folder, which Windows is asked to remove at its next start: the folder before the copy,
    ; so the folder would stay. The copy first, then its folder, if nothing else is in it.
    Delete /REBOOTOK "$EXEPATH"
    RMDir /REBOOTOK "$EXEDIR"
SectionEnd
