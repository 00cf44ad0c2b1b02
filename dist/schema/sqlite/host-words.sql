-- Host suggestions without a scan of the host table (SQLite): a full-text index over the three name
-- columns that narrows a typed word to the hosts having a word that starts with it, and an index in
-- suggestion order for words that match many hosts. The triggers keep the word index right for
-- every program that writes Mottag. Applied with the schema by scripts/create-db; the registration
-- program never creates or alters anything, it uses these when all of them are there and reads
-- Mottag with its plain statement otherwise. Running the file again makes what is missing and fills
-- the word index afresh (after a VACUUM that renumbered Mottag, say):
--
--   scripts/create-db --host-words <file.sqlite>      (or: sqlite3 -bail <file.sqlite> < host-words.sql)
BEGIN;
CREATE INDEX IF NOT EXISTS IX_Mottag_Names ON Mottag (FNAMN, ENAMN, ComDep, id_mottag);
CREATE VIRTUAL TABLE IF NOT EXISTS MottagWords USING fts5(FNAMN, ENAMN, ComDep, content='Mottag',
    prefix='1 2 3', tokenize='unicode61 remove_diacritics 0');
CREATE TRIGGER IF NOT EXISTS MottagWords_Insert AFTER INSERT ON Mottag BEGIN
    INSERT INTO MottagWords (rowid, FNAMN, ENAMN, ComDep) VALUES (new.rowid, new.FNAMN, new.ENAMN, new.ComDep);
END;
CREATE TRIGGER IF NOT EXISTS MottagWords_Delete AFTER DELETE ON Mottag BEGIN
    INSERT INTO MottagWords (MottagWords, rowid, FNAMN, ENAMN, ComDep)
        VALUES ('delete', old.rowid, old.FNAMN, old.ENAMN, old.ComDep);
END;
CREATE TRIGGER IF NOT EXISTS MottagWords_Update AFTER UPDATE ON Mottag BEGIN
    INSERT INTO MottagWords (MottagWords, rowid, FNAMN, ENAMN, ComDep)
        VALUES ('delete', old.rowid, old.FNAMN, old.ENAMN, old.ComDep);
    INSERT INTO MottagWords (rowid, FNAMN, ENAMN, ComDep) VALUES (new.rowid, new.FNAMN, new.ENAMN, new.ComDep);
END;
-- Filled from the table's rows, also those written while a trigger was missing.
INSERT INTO MottagWords (MottagWords) VALUES ('rebuild');
COMMIT;
