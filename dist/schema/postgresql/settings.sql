-- The settings table of the visitor database (PostgreSQL): one row per value; the values that all
-- workstations share have an empty workstation and section. Names are lower case, so that the
-- program's bracketed names and unquoted references agree.
CREATE TABLE settings (
    workstation VARCHAR(100) NOT NULL DEFAULT '',
    section VARCHAR(100) NOT NULL DEFAULT '',
    name VARCHAR(255) NOT NULL,
    value TEXT
);
CREATE INDEX ix_settings_key ON settings (workstation, section, name);
