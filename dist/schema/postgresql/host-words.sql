-- Host suggestions without a scan of the host table. The registration program adds what a
-- database lacks when it opens it, and fills mottag_prefixes afresh whenever a part was missing.
--
-- A trigram index over the three name columns that finds the hosts a typed word can match (ILIKE
-- from the start of a column or of a word inside it), and an index in suggestion order (pg_trgm is
-- a trusted extension: the database owner may create it).
CREATE EXTENSION IF NOT EXISTS pg_trgm;
CREATE INDEX IF NOT EXISTS ix_mottag_names ON mottag (fnamn, enamn, comdep, id_mottag);
CREATE INDEX IF NOT EXISTS ix_mottag_words ON mottag USING gin (fnamn gin_trgm_ops, enamn gin_trgm_ops, comdep gin_trgm_ops);

-- The first one, two and three letters (lower case) of every word of the name columns, words being
-- split at blanks only, as ILIKE '% word%' reads them.
CREATE OR REPLACE FUNCTION mottag_prefixes_of(fnamn TEXT, enamn TEXT, comdep TEXT) RETURNS TEXT ARRAY
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT coalesce(array_agg(DISTINCT left(w, n)), '{}')
    FROM unnest(string_to_array(lower(fnamn), ' ') || string_to_array(lower(enamn), ' ')
                || string_to_array(lower(comdep), ' ')) w, generate_series(1, 3) n
    WHERE w <> ''
$$;

-- One row per host and prefix of its words, with the host's name columns: the hosts having a word
-- that starts with a typed word come in suggestion order from ix_mottag_prefixes, so the first few
-- are read at once however many hosts share the word. Kept by triggers for every program that
-- writes mottag; identical hosts have a row each.
CREATE TABLE IF NOT EXISTS mottag_prefixes (
    prefix TEXT NOT NULL,
    id_mottag TEXT,
    fnamn TEXT,
    enamn TEXT,
    comdep TEXT
);
TRUNCATE mottag_prefixes;
INSERT INTO mottag_prefixes (prefix, id_mottag, fnamn, enamn, comdep)
    SELECT p, id_mottag, fnamn, enamn, comdep FROM mottag, unnest(mottag_prefixes_of(fnamn, enamn, comdep)) p;
CREATE INDEX IF NOT EXISTS ix_mottag_prefixes ON mottag_prefixes (prefix, fnamn, enamn, comdep, id_mottag);
ANALYZE mottag_prefixes;

-- A removed host takes one row of each of its prefixes (the first found: identical hosts have
-- identical rows). Runs as its owner, so that a program that may write mottag need not be granted
-- mottag_prefixes; each call is planned with its values, so that a name that is NULL is looked up
-- in the index as well.
CREATE OR REPLACE FUNCTION mottag_prefixes_keep() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT SET plan_cache_mode = force_custom_plan AS $$
BEGIN
    IF TG_OP <> 'INSERT' THEN
        DELETE FROM mottag_prefixes WHERE ctid = ANY (ARRAY(
            SELECT DISTINCT ON (prefix) ctid FROM mottag_prefixes
            WHERE prefix = ANY (mottag_prefixes_of(OLD.fnamn, OLD.enamn, OLD.comdep))
                AND (fnamn = OLD.fnamn OR (OLD.fnamn IS NULL AND fnamn IS NULL))
                AND (enamn = OLD.enamn OR (OLD.enamn IS NULL AND enamn IS NULL))
                AND (comdep = OLD.comdep OR (OLD.comdep IS NULL AND comdep IS NULL))
                AND (id_mottag = OLD.id_mottag OR (OLD.id_mottag IS NULL AND id_mottag IS NULL))));
    END IF;
    IF TG_OP <> 'DELETE' THEN
        INSERT INTO mottag_prefixes (prefix, id_mottag, fnamn, enamn, comdep)
            SELECT p, NEW.id_mottag, NEW.fnamn, NEW.enamn, NEW.comdep
            FROM unnest(mottag_prefixes_of(NEW.fnamn, NEW.enamn, NEW.comdep)) p;
    END IF;
    RETURN NULL;
END
$$;
CREATE OR REPLACE FUNCTION mottag_prefixes_empty() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
    TRUNCATE mottag_prefixes;
    RETURN NULL;
END
$$;
DROP TRIGGER IF EXISTS mottag_prefixes_insert ON mottag;
DROP TRIGGER IF EXISTS mottag_prefixes_delete ON mottag;
DROP TRIGGER IF EXISTS mottag_prefixes_update ON mottag;
DROP TRIGGER IF EXISTS mottag_prefixes_truncate ON mottag;
CREATE TRIGGER mottag_prefixes_insert AFTER INSERT ON mottag FOR EACH ROW EXECUTE FUNCTION mottag_prefixes_keep();
CREATE TRIGGER mottag_prefixes_delete AFTER DELETE ON mottag FOR EACH ROW EXECUTE FUNCTION mottag_prefixes_keep();
CREATE TRIGGER mottag_prefixes_update AFTER UPDATE OF id_mottag, fnamn, enamn, comdep ON mottag FOR EACH ROW
    WHEN (OLD.id_mottag IS DISTINCT FROM NEW.id_mottag OR OLD.fnamn IS DISTINCT FROM NEW.fnamn
          OR OLD.enamn IS DISTINCT FROM NEW.enamn OR OLD.comdep IS DISTINCT FROM NEW.comdep)
    EXECUTE FUNCTION mottag_prefixes_keep();
CREATE TRIGGER mottag_prefixes_truncate AFTER TRUNCATE ON mottag FOR EACH STATEMENT
    EXECUTE FUNCTION mottag_prefixes_empty();
