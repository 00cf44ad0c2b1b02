-- The settings table of the visitor database (SQLite): one row per value; the values that all
-- workstations share have an empty Workstation and Section.
CREATE TABLE Settings (
    Workstation VARCHAR(100) NOT NULL DEFAULT '',
    Section VARCHAR(100) NOT NULL DEFAULT '',
    Name VARCHAR(255) NOT NULL,
    Value TEXT
);
CREATE INDEX IX_Settings_Key ON Settings (Workstation, Section, Name);
