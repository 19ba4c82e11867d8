// The in-memory desktop: see fake_desktop.h.
