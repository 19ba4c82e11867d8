/* What the installer's own actions share. Each action is written for msiexec to load
 * alone: plain C, Windows and Windows Installer only. */
#ifndef PERCHLING_INSTALLER_ACTION_COMMON_H
#define PERCHLING_INSTALLER_ACTION_COMMON_H

/* A line in the installer's log. */
void Log(MSIHANDLE install, const wchar_t* text);

/* The same file, however either path spells it (case, short names, another route). */
BOOL SameFile(const wchar_t* first, const wchar_t* second);

#endif
