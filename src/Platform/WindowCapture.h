#pragma once

class QString;

// Pictures of the application's window, for reviewing screens unattended.
class WindowCapture {
public:
    virtual ~WindowCapture() = default;
    enum class Outcome {
        noWindow,   // no window to picture
        notEncoded, // nothing rendered, or no PNG came of it
        writeFailed,
        saved,
    };

    // Saves a PNG of the key window as `fileName` in the user's documents
    // directory, replacing an earlier one. Quiet whatever happens.
    virtual Outcome saveKeyWindowToDocuments(const QString& fileName) = 0;
};
