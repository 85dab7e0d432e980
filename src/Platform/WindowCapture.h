#pragma once

class QString;

// Pictures of the application's window, for reviewing screens unattended.
class WindowCapture {
public:
    virtual ~WindowCapture() = default;
    // Saves a PNG of the key window as `fileName` in the user's documents
    // directory, replacing an earlier one. Every failure (no window, nothing
    // rendered, a failed write) is quiet.
    virtual void saveKeyWindowToDocuments(const QString& fileName) = 0;
};
