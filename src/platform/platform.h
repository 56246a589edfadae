#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

class QFileInfo;

// Everything that differs between operating systems, and nothing else. One source
// file per system implements it; the rest of the program is plain Qt.
namespace platform
{

// Requests from outside to end the program (on Linux SIGTERM, SIGHUP and SIGINT; on
// Windows the end of the desktop session) as one Qt signal on the GUI thread, so that
// they end it the way closing the window does. Only one object at a time.
class TerminationRequests : public QObject
{
    Q_OBJECT
public:
    explicit TerminationRequests(QObject* parent = nullptr);
    ~TerminationRequests() override; // gives the former handling back

    bool received() const { return m_exitStatus >= 0; }
    // What the process should end with once asked: on Linux a shell's 128 plus
    // the signal's number, on Windows 0.
    int exitStatus() const { return m_exitStatus; }

Q_SIGNALS:
    // Emitted once, for the first request. By the time the handler returns, what
    // must not outlive the program must be gone: on Windows the process may be
    // ended right after.
    void requested();

private:
    // The first request is the one that counts: a second while closing, or the
    // same message reaching every top-level window, changes nothing.
    void deliver(int exitStatus)
    {
        if (received())
            return;
        m_exitStatus = exitStatus;
        Q_EMIT requested();
    }

    QObject* m_listener = nullptr;
    int m_exitStatus = -1;
};

// The existing directory a run's private directory goes in: on Linux the user's
// runtime directory, else the temporary one; on Windows the user's temporary folder,
// never the Windows directory. Never a directory made for the purpose; empty when
// there is none.
QString workingCopyLocation();

// Whether the current user owns what info describes: another user's files in a
// shared directory are none of a run's business.
bool ownedByCurrentUser(const QFileInfo& info);

// Deletes the lock file at path if the run that holds it has ended, and says so;
// while that run lives, touches nothing. A process id used again by a later
// process does not keep a dead run's lock alive on Windows.
bool removeLockOfEndedRun(const QString& path);

// Deletes a directory an ended run left behind, and what is in it, following no
// link out of it.
void removeAbandonedDirectory(const QString& path);

// A directory held by what it is rather than by its name: what is removed through
// it goes from that directory wherever its path leads by then, and never through a
// link. On Windows the directory cannot be renamed or replaced while it is held.
class HeldDirectory
{
public:
    HeldDirectory() = default;
    ~HeldDirectory(); // lets go, removing nothing
    HeldDirectory(const HeldDirectory&) = delete;
    HeldDirectory& operator=(const HeldDirectory&) = delete;

    // Holds the directory path names; fails if that is a link or no directory.
    bool hold(const QString& path);
    bool isHeld() const { return m_handle != invalidHandle; }

    // Removes the file called name from the held directory; a link is removed
    // itself, never what it leads to. Reports nothing.
    void removeFile(const QString& name) const;
    // Whether the path it was held by still names the held directory itself.
    bool isStillAtItsPath() const;
    // Removes the held directory if it is empty and still at its path, then lets
    // go of it.
    void removeIfEmpty();
    void release();

private:
    static constexpr std::intptr_t invalidHandle = -1;
    QString m_path;
    std::intptr_t m_handle = invalidHandle; // a descriptor or a handle, by system
};

// Tells the system that the pages of [data, data + size) are not needed for now,
// where they lie in a read-only part of the program and come back from its file if
// read again: bytes needed once at start-up then stop counting against the program.
void releaseReadOnlyPages(const void* data, qint64 size);

// Makes a write past the process's file size limit fail like any refused write,
// rather than end the process in mid-write.
void letOversizedWritesFail();

// Shows, for as long as it lives, that a copy of the program runs, where an
// installer can see it. On Windows a running program's files cannot be replaced,
// so the installer and the uninstaller look for a named mutex made here; on Linux
// the package manager replaces files under a running program, and nothing is made.
class RunningSign
{
public:
    RunningSign();
    ~RunningSign();
    RunningSign(const RunningSign&) = delete;
    RunningSign& operator=(const RunningSign&) = delete;

private:
    std::intptr_t m_handle = 0;
};

} // namespace platform
