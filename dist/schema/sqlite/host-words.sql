-- Host suggestions without a scan of the host table: a full-text index over the three name
-- columns that narrows a typed word to the hosts having a word that starts with it, and an index in
-- suggestion order for words that match many hosts. The triggers keep the word index right for
-- every program that writes Mottag. The registration program adds what a database lacks when it
-- opens it.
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
