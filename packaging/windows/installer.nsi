; The Windows installer: per user, no administrator rights, into the user's own
; programs folder, with a Start-menu entry and an entry in "Apps & features".
; makensis gets STAGE (the folder to install), OUTFILE, VERSION, PUBLISHER,
; SIZE_KB and FILES (the generated lists of what to install and remove).
Unicode true
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma
ManifestDPIAware true

!define PRODUCT "中国Vendarro"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vendarro"
; Made by every running copy of the program (src/platform, RunningSign).
!define RUNNING_MUTEX "Vendarro.Running"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Vendarro"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
Icon "${STAGE}/../vendarro.ico"
UninstallIcon "${STAGE}/../vendarro.ico"
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductName" "Vendarro"
VIAddVersionKey /LANG=2052 "FileDescription" "Vendarro installer"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=2052 "LegalCopyright" "MIT License"

!include "MUI2.nsh"
!define MUI_ICON "${STAGE}/../vendarro.ico"
!define MUI_UNICON "${STAGE}/../vendarro.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\vendarro.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

; Windows locks a running program's files, so replacing or removing them then
; stops part-way, or leaves an old program beside new libraries. Interactive, the
; user is asked to close it and try again; silent (/S), nothing is changed and the
; exit code is 2. Asked before the first page, and again before the first file,
; since the program may be started in between.
!macro REFUSE_WHILE_RUNNING PREFIX
Function ${PREFIX}refuseWhileRunning
    check:
        ; SYNCHRONIZE access: only whether the mutex exists matters.
        System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .r0'
        StrCmp $0 0 closed
        System::Call 'kernel32::CloseHandle(p r0)'
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "请先关闭${PRODUCT}，然后重试。" /SD IDCANCEL IDRETRY check
        SetErrorLevel 2
        Quit
    closed:
FunctionEnd
!macroend
!insertmacro REFUSE_WHILE_RUNNING ""
!insertmacro REFUSE_WHILE_RUNNING "un."

Function .onInit
    Call refuseWhileRunning
FunctionEnd

Function un.onInit
    Call un.refuseWhileRunning
FunctionEnd

Section "Vendarro"
    Call refuseWhileRunning
    SetShellVarContext current
    !include "${FILES}/install.nsh"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\vendarro.exe" "" "$INSTDIR\vendarro.exe" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vendarro.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    Call un.refuseWhileRunning
    SetShellVarContext current
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    ; Only what the installer put there: files the user added to the folder stay.
    !include "${FILES}/uninstall.nsh"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ; The per-user programs folder goes too when the installer was all that used it.
    RMDir "$LOCALAPPDATA\Programs"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
