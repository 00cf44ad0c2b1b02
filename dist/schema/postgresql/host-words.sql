-- Host suggestions without a scan of the host table (PostgreSQL). Applied with the schema, after
-- visitors.sql, by whoever owns the database: the registration program never creates or alters
-- anything, it uses these when all of them are there and reads mottag with its plain statement
-- otherwise. Running the file again makes what is missing and fills mottag_prefixes afresh, so it
-- also repairs a database whose triggers were dropped or disabled for a while:
--
--   psql -X -v ON_ERROR_STOP=1 -f dist/schema/postgresql/host-words.sql "<connection>"
--
-- The triggers make every write of mottag cost more (a row's prefixes are written with it).
-- pg_trgm, where it can be had, gives the statement on mottag a trigram index; without it the
-- rest is made all the same.
SET client_min_messages = warning;
BEGIN;
-- Writers of mottag wait until the prefix table is filled and its triggers are in place.
LOCK TABLE mottag IN SHARE ROW EXCLUSIVE MODE;

-- Whether a host's id and name columns fit in one entry of an ordered index (an entry holds at
-- most about 2.7 kB): the ordered indexes below hold only the hosts that fit, and a host with
-- longer names is found through an index of its own, so that no name is too long to write. The
-- statistics on the size tell the planner how few the others are.
CREATE OR REPLACE FUNCTION mottag_names_size(id_mottag TEXT, fnamn TEXT, enamn TEXT, comdep TEXT) RETURNS INTEGER
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT coalesce(octet_length(id_mottag), 0) + coalesce(octet_length(fnamn), 0) + coalesce(octet_length(enamn), 0)
           + coalesce(octet_length(comdep), 0)
$$;
CREATE OR REPLACE FUNCTION mottag_names_fit(id_mottag TEXT, fnamn TEXT, enamn TEXT, comdep TEXT) RETURNS BOOLEAN
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT mottag_names_size(id_mottag, fnamn, enamn, comdep) <= 2000
$$;

-- The statement on mottag in suggestion order: the hosts that fit from an ordered index, the others
-- apart (the key of their index says nothing; they are few).
DROP INDEX IF EXISTS ix_mottag_names;
CREATE INDEX IF NOT EXISTS ix_mottag_names_fit ON mottag (fnamn, enamn, comdep, id_mottag)
    WHERE mottag_names_fit(id_mottag, fnamn, enamn, comdep);
CREATE INDEX IF NOT EXISTS ix_mottag_names_long ON mottag ((true))
    WHERE NOT mottag_names_fit(id_mottag, fnamn, enamn, comdep);
CREATE STATISTICS IF NOT EXISTS st_mottag_names_size ON (mottag_names_size(id_mottag, fnamn, enamn, comdep)) FROM mottag;

-- A trigram index over the three name columns that finds the hosts a typed word can match (ILIKE
-- from the start of a column or of a word inside it). pg_trgm is a trusted extension: the database
-- owner may create it. It goes into the schema public where it can, so that it outlives an
-- application schema that is dropped and made anew.
DO $$
DECLARE
    trigrams TEXT;
BEGIN
    SELECT n.nspname INTO trigrams FROM pg_extension e JOIN pg_namespace n ON n.oid = e.extnamespace
        WHERE e.extname = 'pg_trgm';
    IF trigrams IS NULL THEN
        BEGIN
            CREATE EXTENSION pg_trgm SCHEMA public;
        EXCEPTION WHEN OTHERS THEN
            BEGIN
                CREATE EXTENSION IF NOT EXISTS pg_trgm;
            EXCEPTION WHEN OTHERS THEN
                RAISE WARNING 'pg_trgm cannot be had (%): no trigram index on mottag', SQLERRM;
            END;
        END;
        SELECT n.nspname INTO trigrams FROM pg_extension e JOIN pg_namespace n ON n.oid = e.extnamespace
            WHERE e.extname = 'pg_trgm';
    END IF;
    IF trigrams IS NOT NULL THEN
        EXECUTE format('CREATE INDEX IF NOT EXISTS ix_mottag_words ON mottag USING gin (fnamn %1$I.gin_trgm_ops, '
                       'enamn %1$I.gin_trgm_ops, comdep %1$I.gin_trgm_ops)', trigrams);
    END IF;
END
$$;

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
-- that starts with a typed word come in suggestion order from ix_mottag_prefixes_fit, so the first
-- few are read at once however many hosts share the word; the hosts that do not fit an index entry
-- come from ix_mottag_prefixes_long. Kept by the triggers below for every program that writes
-- mottag; identical hosts have a row each.
CREATE TABLE IF NOT EXISTS mottag_prefixes (
    prefix TEXT NOT NULL,
    id_mottag TEXT,
    fnamn TEXT,
    enamn TEXT,
    comdep TEXT
);
DROP INDEX IF EXISTS ix_mottag_prefixes;
CREATE INDEX IF NOT EXISTS ix_mottag_prefixes_fit ON mottag_prefixes (prefix, fnamn, enamn, comdep, id_mottag)
    WHERE mottag_names_fit(id_mottag, fnamn, enamn, comdep);
CREATE INDEX IF NOT EXISTS ix_mottag_prefixes_long ON mottag_prefixes (prefix)
    WHERE NOT mottag_names_fit(id_mottag, fnamn, enamn, comdep);
CREATE STATISTICS IF NOT EXISTS st_mottag_prefixes_size ON (mottag_names_size(id_mottag, fnamn, enamn, comdep))
    FROM mottag_prefixes;

-- A removed host takes one row of each of its prefixes (the first found: identical hosts have
-- identical rows). Runs as its owner, so that a program that may write mottag need not be granted
-- mottag_prefixes; each call is planned with its values, so that a name that is NULL is looked up
-- in the index as well, and in the index its length puts it in.
CREATE OR REPLACE FUNCTION mottag_prefixes_keep() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT SET plan_cache_mode = force_custom_plan AS $$
BEGIN
    IF TG_OP <> 'INSERT' THEN
        IF mottag_names_fit(OLD.id_mottag, OLD.fnamn, OLD.enamn, OLD.comdep) THEN
            DELETE FROM mottag_prefixes WHERE ctid = ANY (ARRAY(
                SELECT DISTINCT ON (prefix) ctid FROM mottag_prefixes
                WHERE prefix = ANY (mottag_prefixes_of(OLD.fnamn, OLD.enamn, OLD.comdep))
                    AND mottag_names_fit(id_mottag, fnamn, enamn, comdep)
                    AND (fnamn = OLD.fnamn OR (OLD.fnamn IS NULL AND fnamn IS NULL))
                    AND (enamn = OLD.enamn OR (OLD.enamn IS NULL AND enamn IS NULL))
                    AND (comdep = OLD.comdep OR (OLD.comdep IS NULL AND comdep IS NULL))
                    AND (id_mottag = OLD.id_mottag OR (OLD.id_mottag IS NULL AND id_mottag IS NULL))));
        ELSE
            DELETE FROM mottag_prefixes WHERE ctid = ANY (ARRAY(
                SELECT DISTINCT ON (prefix) ctid FROM mottag_prefixes
                WHERE prefix = ANY (mottag_prefixes_of(OLD.fnamn, OLD.enamn, OLD.comdep))
                    AND NOT mottag_names_fit(id_mottag, fnamn, enamn, comdep)
                    AND fnamn IS NOT DISTINCT FROM OLD.fnamn AND enamn IS NOT DISTINCT FROM OLD.enamn
                    AND comdep IS NOT DISTINCT FROM OLD.comdep AND id_mottag IS NOT DISTINCT FROM OLD.id_mottag));
        END IF;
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

-- Filled afresh from mottag, under the lock taken above.
TRUNCATE mottag_prefixes;
INSERT INTO mottag_prefixes (prefix, id_mottag, fnamn, enamn, comdep)
    SELECT p, id_mottag, fnamn, enamn, comdep FROM mottag, unnest(mottag_prefixes_of(fnamn, enamn, comdep)) p;
COMMIT;
ANALYZE mottag;
ANALYZE mottag_prefixes;
